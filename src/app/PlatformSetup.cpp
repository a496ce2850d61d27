/*
 * Works out the starting folder, mixer program and window size from the desktop Qt reports.
 */
#include "app/PlatformSetup.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace sw {

PlatformDefaults platformDefaults()
{
    PlatformDefaults d;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    d.folder = (QDir(desktop).exists() ? desktop : QDir::homePath()).toStdString();
    // The first program found on the path wins; if none is, controlPanel keeps its initial value.
    for (const char* mixer : { "pavucontrol", "qjackctl", "alsamixergui" }) {
        const QString found = QStandardPaths::findExecutable(mixer);
        if (!found.isEmpty()) {
            d.controlPanel = found.toStdString();
            break;
        }
    }
    // A window that shows every toolbar in full and a waveform worth working on.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        // Leaves a margin of 120, within 640 to 1180: a room of 1920 gives 1180, 1024 gives 904
        // and 700 gives 640.
        d.width = std::max(640, std::min(1180, room.width() - 120));
        d.height = std::max(480, std::min(720, room.height() - 160));
    }
    return d;
}

} // namespace sw
