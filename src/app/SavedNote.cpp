/*
 * Builds the status text from the list of written paths. The folder shown comes from the first
 * path alone, so the files are taken to share one folder.
 */
#include "app/SavedNote.h"

#include <QDir>
#include <QFileInfo>

namespace sw {

QString savedNote(const std::vector<std::string>& files, const char* several)
{
    if (files.empty())
        return {};
    const QFileInfo first(QString::fromStdString(files.front()));
    const QString folder = QString::fromUtf8("\u2026/") + first.absoluteDir().dirName();
    const QString what = files.size() == 1
        ? first.fileName()
        : QString("%1 %2").arg(files.size()).arg(QString::fromUtf8(several));
    return what + " saved to " + folder;
}

} // namespace sw
