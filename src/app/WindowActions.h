#pragma once

#include <QString>

#include <array>
#include <vector>

class QAction;
class QActionGroup;
class QWidget;

namespace sw {

class ActionTable;

// Every command of the main window as one action, made once and shared by the menus, the
// toolbars, the context menu and the keys. Actions live on the window under stable ids
// ("file-open", "view-zoom-in"), each one entered in the window's action table.
class WindowActions {
public:
    WindowActions(QWidget& window, ActionTable& table);

    QAction* get(const char* id) const;
    QAction* get(const QString& id) const;

    // Commands that need a document: enabled exactly while one is present.
    const std::vector<QAction*>& documentActions() const { return m_documentActions; }
    // The tools that older right-button behaviour has no use for.
    const std::vector<QAction*>& rightButtonTools() const { return m_rightButtonTools; }
    QActionGroup* tools() const { return m_tools; }
    // All, Loop, Selected, Stop.
    const std::array<QAction*, 4>& playActions() const { return m_play; }

    static constexpr int kRecentFiles = 4;
    static QString recentFileId(int index) { return QString("file-reopen-%1").arg(index + 1); }

private:
    // shortcut: one key, or several separated by "; ", the first shown in the menus.
    QAction* add(const char* id, const QString& caption, const QString& hint = {},
        const char* shortcut = nullptr);
    // An action whose command is not built yet: shown, but disabled.
    QAction* pending(const char* id, const QString& caption, const QString& hint = {},
        const char* shortcut = nullptr);
    void createFileActions();
    void createEditActions();
    void createViewActions();
    void createProcessActions();
    void createOtherActions();
    void createToolActions();
    void createPlayActions();

    QWidget& m_window;
    ActionTable& m_table;
    std::vector<QAction*> m_documentActions;
    std::vector<QAction*> m_rightButtonTools;
    QActionGroup* m_tools = nullptr;
    std::array<QAction*, 4> m_play {};
};

} // namespace sw
