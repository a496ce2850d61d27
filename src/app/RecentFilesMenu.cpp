/*
 * Shows the configuration's recent files as menu items and asks for a reopen when one is chosen.
 * The list lives in the configuration, so each change made here ends in refresh().
 */
#include "app/RecentFilesMenu.h"

#include "app/WindowActions.h"
#include "editor/ActionTable.h"

#include <QAction>

#include <utility>

namespace sw {

RecentFilesMenu::RecentFilesMenu(const WindowServices& services)
    : QObject(&services.window())
    , m_services(services)
{
    for (int i = 0; i < WindowActions::kRecentFiles; ++i) {
        QAction* item = services.actions().get(WindowActions::recentFileId(i));
        item->setEnabled(true);
        // i is captured by value, so each item keeps its own position. Idleness is tested at the
        // click, and a busy window ignores it.
        connect(item, &QAction::triggered, this, [this, i] {
            if (m_services.idle())
                emit reopenRequested(i);
        });
    }
    refresh();
}

void RecentFilesMenu::offer(const std::string& path)
{
    offerRecentFile(m_services.configuration().recentFiles, path);
    refresh();
}

void RecentFilesMenu::exchangeWithFirst(int index)
{
    RecentFileList& list = m_services.configuration().recentFiles;
    // With A, B, C, D, index 2 gives C, B, A, D. at() throws for an index outside the list, a
    // negative one included.
    std::swap(list.front(), list.at(static_cast<std::size_t>(index)));
    refresh();
}

void RecentFilesMenu::refresh()
{
    const RecentFileList& list = m_services.configuration().recentFiles;
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAction* item = m_services.actions().get(WindowActions::recentFileId(int(i)));
        item->setText(QString::fromStdString(list[i]));
        // Unused places are empty strings and stay hidden.
        item->setVisible(!list[i].empty());
    }
}

} // namespace sw
