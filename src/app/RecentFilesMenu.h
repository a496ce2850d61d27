#pragma once

#include "app/WindowServices.h"

#include "app/RecentFiles.h"

#include <QObject>

namespace sw {

// File > Reopen: the four items show the paths of the configuration's recent files, most
// recent first; an item is there exactly when it has a path.
class RecentFilesMenu final : public QObject {
    Q_OBJECT
public:
    explicit RecentFilesMenu(const WindowServices& services);

    // A load or a save under a new name offers its path (see offerRecentFile).
    void offer(const std::string& path);
    // The chosen item's path goes first and the first goes where it was.
    void exchangeWithFirst(int index);
    // The items as the list has them.
    void refresh();

signals:
    // Reopen item index was chosen while the window was idle.
    void reopenRequested(int index);

private:
    WindowServices m_services;
};

} // namespace sw
