/*
 * Fills the menu bar and builds the waveform's context menu from actions that WindowActions has
 * already made, looked up by id. No command is created here, so an item shares its caption, key,
 * tick and enabled state with any other menu or toolbar that shows the same action. The layout is
 * given by lists of ids which addAll() appends in order, and submenus are added between those
 * calls at the point where they should appear.
 */
#include "app/WindowMenus.h"

#include "app/GridCutItems.h"
#include "app/HelpTopics.h"
#include "app/WindowActions.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace sw {

namespace {
    // A separator where the list has nullptr.
    void addAll(QMenu* menu, const WindowActions& actions, std::initializer_list<const char*> ids)
    {
        // Each entry goes at the end of the menu, so several calls for one menu continue where the
        // last stopped.
        for (const char* id : ids) {
            if (id)
                menu->addAction(actions.get(id));
            else
                menu->addSeparator();
        }
    }
} // namespace

WindowMenus::WindowMenus(QMainWindow& window, const WindowActions& actions)
    : m_window(window)
    , m_actions(actions)
{
    createMenuBar();
    createWaveContextMenu();
}

void WindowMenus::createMenuBar()
{
    // QMainWindow creates an empty menu bar on the first call if it has none.
    QMenuBar* bar = m_window.menuBar();
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("menu-file");
    // Open is added alone so that the Reopen submenu lands directly below it; the rest of the File
    // menu follows in a second call.
    addAll(file, m_actions, { "file-open" });
    QMenu* reopen = file->addMenu("Reopen");
    reopen->setObjectName("menu-reopen");
    // All four slots are placed now although they start hidden, so showing a recent file later
    // needs no change to the menu.
    for (int i = 0; i < WindowActions::kRecentFiles; ++i)
        reopen->addAction(m_actions.get(WindowActions::recentFileId(i)));
    // The leading nullptr draws the line under Reopen.
    addAll(file, m_actions,
        { nullptr, "file-save", "file-save-as", "file-save-selected-segment", "file-save-region",
            "file-save-segments", "file-save-sliced", nullptr, "file-save-template",
            "file-save-bank", "file-save-template-and-bank", "file-export-at-tempo", nullptr,
            "file-open-points", "file-save-points", nullptr, "file-revert", "file-close", nullptr,
            "file-preferences", nullptr, "file-exit" });

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("menu-edit");
    addAll(edit, m_actions,
        { "edit-undo", "edit-redo", nullptr, "edit-copy-all", "edit-paste-keep-points",
            "edit-paste-find-points", nullptr, "edit-crop", "edit-strip-silence", nullptr,
            "edit-lock-all", "edit-unlock-all", "edit-use-slice-markers",
            "edit-add-at-current-length", nullptr, "edit-externally" });

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("menu-view");
    addAll(view, m_actions,
        { "view-file-toolbar", "view-edit-toolbar", nullptr, "view-segment-bar", "view-region-bar",
            "view-time-ruler", nullptr, "view-vertical-zoom-in", "view-vertical-zoom-out",
            "view-vertical-zoom-reset", nullptr, "view-left-channel", "view-right-channel", nullptr,
            "view-sound-control-panel", "view-work-from-top" });

    QMenu* process = bar->addMenu("&Process");
    process->setObjectName("menu-process");
    // The closing nullptr separates these commands from the "Cut to" submenu, which has to be
    // added before process-cut-smooth to stand above it.
    addAll(process, m_actions,
        { "process-normalise", "process-invert", "process-quantise", nullptr,
            "process-convert-channels", "process-sample-rate", nullptr, "process-randomise",
            "process-randomise-keep-points", "process-recut", nullptr });
    QMenu* cutTo = process->addMenu("Cut to");
    cutTo->setObjectName("menu-cut-to");
    // Reads the table from which WindowActions made these actions, so each id is known.
    for (const GridCutItem& item : kGridCutItems)
        cutTo->addAction(m_actions.get(item.id));
    addAll(process, m_actions, { "process-cut-smooth" });

    QMenu* sampler = bar->addMenu("&Sampler");
    sampler->setObjectName("menu-sampler");
    addAll(sampler, m_actions, { "sampler-transfer", "sampler-profiles" });

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("menu-help");
    addAll(help, m_actions,
        { "help-contents", "help-tips", "help-home-page", nullptr, "help-demo-loop", nullptr,
            "help-about" });
    // Ties five of the menus to their help topics; the Help menu itself is given none here.
    for (const auto& [menu, topic] :
        { std::pair { file, HelpTopic::FileMenu }, std::pair { edit, HelpTopic::EditMenu },
            std::pair { view, HelpTopic::ViewMenu }, std::pair { process, HelpTopic::ProcessMenu },
            std::pair { sampler, HelpTopic::Sampler } })
        setHelpTopic(menu, topic);

    // Keys without a menu item work because their actions are on the window itself.
    for (const char* id :
        { "edit-silence", "edit-reverse", "slice-sensitivity", "tempo-bars-beats" })
        m_window.addAction(m_actions.get(id));
}

// Builds the menu once and keeps it for waveContextMenu(); showing it is left to the caller.
void WindowMenus::createWaveContextMenu()
{
    // The window is the parent and deletes the menu, so m_waveContextMenu is a plain pointer that
    // does not own it.
    m_waveContextMenu = new QMenu(&m_window);
    m_waveContextMenu->setObjectName("waveContextMenu");
    addAll(m_waveContextMenu, m_actions,
        { "segment-play-sample", "segment-save", nullptr, "view-zoom-in", "view-zoom-out",
            "view-zoom-1-1", "view-zoom-to-segment", nullptr });
    QMenu* tools = m_waveContextMenu->addMenu("Tools");
    tools->setObjectName("waveContextMenu-tools");
    // The segment- ids are used here, not edit-silence and edit-reverse, which are the actions
    // bound to keys.
    addAll(tools, m_actions, { "segment-silence", "segment-reverse" });
    QMenu* edit = m_waveContextMenu->addMenu("Edit");
    edit->setObjectName("waveContextMenu-edit");
    addAll(edit, m_actions, { "segment-copy", "segment-paste" });
    // The leading nullptr sets this item apart from the two submenus above.
    addAll(m_waveContextMenu, m_actions, { nullptr, "edit-add-at-current-length" });
}

} // namespace sw
