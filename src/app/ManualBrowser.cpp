/*
 * Shows rich-text pages whose pictures are shrunk to the view's width. An image request goes
 * through loadResource to fittedPicture, which decodes the file, scales it if needed and records
 * its name and the width used. Moving to another page empties that record, and a resize walks it
 * to replace the document's pictures at the new width.
 */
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
    // The floor of 64 keeps the width positive in a very narrow view. A 700-pixel viewport with
    // margins of 24 gives 676.
    return std::max(64, viewport()->width() - margins);
}

QVariant ManualBrowser::fittedPicture(const QUrl& name)
{
    const QVariant file = QTextBrowser::loadResource(QTextDocument::ImageResource, name);
    QImage image;
    if (file.canConvert<QByteArray>())
        image.loadFromData(file.toByteArray());
    // Data that does not decode goes back as it came and is not recorded, so a resize does not ask
    // for it again.
    if (image.isNull())
        return file;
    m_pictures.insert(name);
    m_fittedTo = pictureWidth();
    if (image.width() <= m_fittedTo)
        return image;
    return image.scaledToWidth(m_fittedTo, Qt::SmoothTransformation);
}

QVariant ManualBrowser::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, name);
    return fittedPicture(name);
}

void ManualBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A jump to a fragment of the same page keeps the record, because the same pictures stay on
    // show.
    if (name.adjusted(QUrl::RemoveFragment) != source().adjusted(QUrl::RemoveFragment))
        m_pictures.clear();
    QTextBrowser::doSetSource(name, type);
}

void ManualBrowser::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    if (m_pictures.isEmpty() || m_fittedTo == pictureWidth())
        return;
    // The page stays where it is: only its pictures are fitted again and laid out anew.
    const QSet<QUrl> names = m_pictures;
    // The loop runs over a copy because fittedPicture inserts into m_pictures, which could
    // invalidate the iterators.
    for (const QUrl& name : names)
        document()->addResource(QTextDocument::ImageResource, name, fittedPicture(name));
    document()->markContentsDirty(0, document()->characterCount());
}

} // namespace sw
