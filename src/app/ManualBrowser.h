#pragma once

#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace sw {

// The help window's page view: pictures wider than the view are shown scaled down to its
// width, since the rich-text engine ignores a style sheet's max-width and would make the
// page scroll sideways.
class ManualBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit ManualBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pictureWidth() const;
    // The picture of the file, scaled down to the view when it is wider; a null variant
    // for a file that is no picture.
    QVariant fittedPicture(const QUrl& name);

    QSet<QUrl> m_pictures; // of the page shown
    int m_fittedTo = 0;
};

} // namespace sw
