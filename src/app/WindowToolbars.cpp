/*
 * Builds the window's six toolbars and keeps them in step with the menus. The File, Edit and View
 * bars are filled from lists of action ids, while the play, tempo and slice bars are stacked in
 * rows at the bottom, the last two left empty for controls that other classes add. After
 * construction, connectVisibility() links the File and Edit bars to their View menu items, and the
 * remaining methods change legends, enabled state and ticks.
 */
#include "app/WindowToolbars.h"

#include "app/HelpTopics.h"
#include "app/WindowActions.h"
#include "editor/MouseTools.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace sw {

WindowToolbars::WindowToolbars(QMainWindow& window, const WindowActions& actions)
    : m_window(window)
    , m_actions(actions)
{
    m_fileBar = addBar("File", "fileToolbar",
        { "file-open", "file-save", "file-save-segments", "file-save-template", "file-save-bank",
            "file-save-template-and-bank" });
    // The Edit bar starts with the mouse tools in the order of mouseTools(), then a separator and
    // the fixed commands, so its list has to be put together at run time.
    std::vector<const char*> edit;
    for (const MouseTool& tool : mouseTools())
        edit.push_back(tool.id);
    // The cast gives every element the type const char*; with a bare nullptr the type of the list
    // could not be deduced.
    for (const char* id : { static_cast<const char*>(nullptr), "edit-undo", "edit-crop",
             "edit-lock-all", "edit-unlock-all", "edit-strip-silence", "sampler-transfer" })
        edit.push_back(id);
    m_editBar = addBar("Edit", "editToolbar", std::move(edit));
    m_viewBar = addBar("View", "viewToolbar",
        { "view-zoom-1-1", nullptr, "view-sample-icons", "view-lock-icons",
            "view-disabled-icons" });

    m_playBar = new QToolBar("Play", &m_window);
    m_playBar->setObjectName("playToolbar");
    m_window.addToolBar(Qt::BottomToolBarArea, m_playBar);
    for (std::size_t i = 0; i < m_playButtons.size(); ++i) {
        QAction* play = m_actions.playActions()[i];
        m_playBar->addAction(play);
        // The toolbar creates the button when the action is added, so it can be fetched only after
        // that. It is kept because setPlayButtonLegends() changes the button's style and width.
        m_playButtons[i] = qobject_cast<QToolButton*>(m_playBar->widgetForAction(play));
        m_playButtons[i]->setObjectName(play->objectName() + "-button");
    }
    // Each break starts a new row; without it the next bar would share the row of the one before.
    m_window.addToolBarBreak(Qt::BottomToolBarArea);
    m_tempoBar = new QToolBar("Tempo", &m_window);
    m_tempoBar->setObjectName("tempoToolbar");
    m_window.addToolBar(Qt::BottomToolBarArea, m_tempoBar);
    m_window.addToolBarBreak(Qt::BottomToolBarArea);
    m_sliceBar = new QToolBar("Slices", &m_window);
    m_sliceBar->setObjectName("sliceToolbar");
    m_window.addToolBar(Qt::BottomToolBarArea, m_sliceBar);
    // Has to come after all six bars are made.
    for (QToolBar* bar : { m_fileBar, m_editBar, m_viewBar, m_playBar, m_tempoBar, m_sliceBar }) {
        bar->setIconSize(QSize(22, 22));
        setHelpTopic(bar, HelpTopic::Toolbars);
    }
}

QToolBar* WindowToolbars::addBar(const char* title, const char* id, std::vector<const char*> ids)
{
    QToolBar* bar = m_window.addToolBar(title);
    bar->setObjectName(id);
    for (const char* actionId : ids) {
        if (!actionId) {
            bar->addSeparator();
            continue;
        }
        QAction* action = m_actions.get(actionId);
        bar->addAction(action);
        // The button is named after its action, so "file-open" gives "file-open-button".
        if (QWidget* button = bar->widgetForAction(action))
            button->setObjectName(QString(actionId) + "-button");
    }
    return bar;
}

QAction* WindowToolbars::addTempoBarWidget(QWidget* widget, const char* actionId)
{
    // The toolbar takes ownership of the widget and wraps it in an action. To hide the control,
    // hide that action, as hiding the widget alone does not work inside a toolbar.
    QAction* placed = m_tempoBar->addWidget(widget);
    if (actionId)
        placed->setObjectName(actionId);
    return placed;
}

// Same rules as addTempoBarWidget(), for the lowest row.
QAction* WindowToolbars::addSliceBarWidget(QWidget* widget, const char* actionId)
{
    QAction* placed = m_sliceBar->addWidget(widget);
    if (actionId)
        placed->setObjectName(actionId);
    return placed;
}

void WindowToolbars::addTempoBarSeparator()
{
    m_tempoBar->addSeparator();
}

// Call this once: a second call would connect the items again, and one click would then toggle the
// bar twice and leave it as it was.
void WindowToolbars::connectVisibility(std::function<void()> layoutChanged)
{
    for (const auto& [bar, id] : { std::pair { m_fileBar, "view-file-toolbar" },
             std::pair { m_editBar, "view-edit-toolbar" } }) {
        QAction* item = m_actions.get(id);
        // Uses triggered, which setChecked() does not emit. The tick set in the next handler
        // therefore cannot toggle the bar again.
        QObject::connect(item, &QAction::triggered, bar, [b = bar] { toggle(b); });
        // The tick follows what the bar reports, so it is also right when the bar is shown or
        // hidden by other means than the menu.
        QObject::connect(
            bar, &QToolBar::visibilityChanged, bar, [item, layoutChanged](bool visible) {
                item->setChecked(visible);
                layoutChanged();
            });
        QObject::connect(
            bar, &QToolBar::topLevelChanged, bar, [layoutChanged] { layoutChanged(); });
    }
}

// The items belong to this menu and take their ticks from the bars at this moment, so build a new
// menu for each right click. The parent, if given, deletes it.
QMenu* WindowToolbars::createToolbarMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName("toolbarContextMenu");
    setHelpTopic(menu, HelpTopic::Toolbars);
    for (const auto& [bar, id, caption] : { std::tuple { m_fileBar, "toolbar-menu-file", "File" },
             std::tuple { m_editBar, "toolbar-menu-edit", "Edit" } }) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(id);
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        QObject::connect(item, &QAction::triggered, menu, [b = bar] { toggle(b); });
    }
    return menu;
}

void WindowToolbars::toggle(QToolBar* bar)
{
    bar->setVisible(!bar->isVisible());
}

// The arrays follow the order of playActions(). With text, Loop gets a minimum width of 70 + 24 =
// 94; without, it gets 48.
void WindowToolbars::setPlayButtonLegends(bool withText)
{
    const char* captions[4] = { "All", "Loop", "Selected", "Stop" };
    const int withWidths[4] = { 46, 70, 70, 46 };
    const int bareWidths[4] = { 28, 48, 28, 30 };
    for (std::size_t i = 0; i < m_playButtons.size(); ++i) {
        QToolButton* b = m_playButtons[i];
        // On the action: the button takes its text again from it whenever the action changes.
        m_actions.playActions()[i]->setIconText(withText ? captions[i] : "");
        b->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // the legends need room for the icon beside them
        b->setMinimumWidth(withText ? withWidths[i] + 24 : bareWidths[i]);
    }
}

// Disables the bars, not the actions, so the menu items for the same commands keep their own
// state.
void WindowToolbars::setEnabled(bool enabled)
{
    for (QToolBar* bar : { m_fileBar, m_editBar, m_viewBar, m_playBar, m_tempoBar, m_sliceBar })
        bar->setEnabled(enabled);
}

// isVisible() is true only while the window is shown too, so the ticks match the bars only if this
// runs with the window on screen.
void WindowToolbars::syncViewItems()
{
    m_actions.get("view-file-toolbar")->setChecked(m_fileBar->isVisible());
    m_actions.get("view-edit-toolbar")->setChecked(m_editBar->isVisible());
}

} // namespace sw
