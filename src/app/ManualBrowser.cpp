#include "app/ManualBrowser.h"

#include <QImage>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace sw {

ManualBrowser::ManualBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
}

int ManualBrowser::pictureWidth() const
{
    // Room for the page margins and a vertical scroll bar, so the width fits once it shows.
    const int margins
        = 2 * int(document()->documentMargin()) + verticalScrollBar()->sizeHint().width();
    return std::max(64, viewport()->width() - margins);
}

QVariant ManualBrowser::loadResource(int type, const QUrl& name)
{
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource)
        return resource;
    QImage image;
    if (resource.canConvert<QByteArray>())
        image.loadFromData(resource.toByteArray());
    const int width = pictureWidth();
    m_scaledFor = width;
    if (image.isNull() || image.width() <= width)
        return resource;
    return image.scaledToWidth(width, Qt::SmoothTransformation);
}

void ManualBrowser::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    // The pictures are scaled once per page; a view that grew or shrank shows the page again
    // at its new width, where it was.
    if (m_scaledFor == 0 || m_scaledFor == pictureWidth() || source().isEmpty())
        return;
    const int at = verticalScrollBar()->value();
    m_scaledFor = 0;
    const QUrl page = source();
    document()->clear();
    setSource(page);
    verticalScrollBar()->setValue(at);
}

} // namespace sw
