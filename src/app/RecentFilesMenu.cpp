/*
 * Shows the configuration's recent paths on actions the window already has. The list itself lives
 * in the configuration; offer() and exchangeWithFirst() change it there and then call refresh(),
 * without which the menu would go on showing the old paths.
 */
#include "app/RecentFilesMenu.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "app/WindowActions.h"

#include <QAction>

#include <utility>

namespace sw {

RecentFilesMenu::RecentFilesMenu(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    for (int i = 0; i < WindowActions::kRecentFiles; ++i) {
        QAction* item = window.actions().get(WindowActions::recentFileId(i));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, i] {
            if (m_window.idle())
                m_window.fileCommands().openRecent(i);
        });
    }
    refresh();
}

void RecentFilesMenu::offer(const std::string& path)
{
    offerRecentFile(m_window.configuration().recentFiles, path);
    refresh();
}

void RecentFilesMenu::exchangeWithFirst(int index)
{
    RecentFileList& list = m_window.configuration().recentFiles;
    // at() throws on an index outside the list, a negative one included, since the cast makes it
    // huge; index 0 swaps the first path with itself.
    std::swap(list.front(), list.at(static_cast<std::size_t>(index)));
    refresh();
}

void RecentFilesMenu::refresh()
{
    const RecentFileList& list = m_window.configuration().recentFiles;
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAction* item = m_window.actions().get(WindowActions::recentFileId(int(i)));
        item->setText(QString::fromStdString(list[i]));
        item->setVisible(!list[i].empty());
    }
}

} // namespace sw
