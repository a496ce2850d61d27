#pragma once

class QMainWindow;
class QMenu;

namespace sw {

class WindowActions;

// Places the window's actions in the menu bar and in the waveform's context menu, in the
// order the program has always shown them.
class WindowMenus {
public:
    WindowMenus(QMainWindow& window, const WindowActions& actions);

    QMenu* waveContextMenu() const { return m_waveContextMenu; }

private:
    void createMenuBar();
    void createWaveContextMenu();

    QMainWindow& m_window;
    const WindowActions& m_actions;
    QMenu* m_waveContextMenu = nullptr;
};

} // namespace sw
