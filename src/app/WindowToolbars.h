#pragma once

#include <array>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace sw {

class WindowActions;

// The File, Edit, View and Play toolbars. Below the play buttons the controls of the tempo,
// and below those the sensitivity and the channel mode, each have a row of their own, so that
// they stay in sight in a window of 640 by 480. Their own classes make the controls.
class WindowToolbars {
public:
    WindowToolbars(QMainWindow& window, const WindowActions& actions);

    // Adds a control at the end of the tempo row (bars, beats, the tempo and its preview);
    // with an action id, the control's toolbar action gets that id (to show or hide it).
    QAction* addTempoBarWidget(QWidget* widget, const char* actionId = nullptr);
    void addTempoBarSeparator();
    QToolBar* tempoBar() const { return m_tempoBar; }
    // Adds a control at the end of the slice row (sensitivity, channel mode).
    QAction* addSliceBarWidget(QWidget* widget, const char* actionId = nullptr);
    QToolBar* sliceBar() const { return m_sliceBar; }

    // The View menu's toolbar items follow the bars; layoutChanged runs when one is shown,
    // hidden, docked or floated.
    void connectVisibility(std::function<void()> layoutChanged);
    // The menu of a right click on a toolbar.
    QMenu* createToolbarMenu(QWidget* parent);
    // The play buttons with or without their captions.
    void setPlayButtonLegends(bool withText);
    void setEnabled(bool enabled);
    void syncViewItems();

private:
    QToolBar* addBar(const char* title, const char* id, std::vector<const char*> ids);
    static void toggle(QToolBar* bar);

    QMainWindow& m_window;
    const WindowActions& m_actions;
    QToolBar* m_fileBar = nullptr;
    QToolBar* m_editBar = nullptr;
    QToolBar* m_viewBar = nullptr;
    QToolBar* m_playBar = nullptr;
    QToolBar* m_tempoBar = nullptr;
    QToolBar* m_sliceBar = nullptr;
    std::array<QToolButton*, 4> m_playButtons {};
};

} // namespace sw
