/*
 * Takes only the first URL of a drop, so a web address ahead of a file gives an empty string.
 */
#include "app/DropTarget.h"

#include <QMimeData>
#include <QUrl>

namespace sw {

QString droppedFile(const QMimeData& data)
{
    if (!data.hasUrls())
        return {};
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

} // namespace sw
