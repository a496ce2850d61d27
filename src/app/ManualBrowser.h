#pragma once

#include <QTextBrowser>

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
    void resizeEvent(QResizeEvent* event) override;

private:
    int pictureWidth() const;

    int m_scaledFor = 0; // the picture width the shown page was laid out with
};

} // namespace sw
