/*
 * Shows the product picture, name, version and licence in a frameless window, and can fade the
 * name's colour to white. The constructor leaves the name white and the timer stopped, so without
 * startFade the window is static. startFade sets the first colour and starts the timer, and each
 * fadeTick moves the colour on until the last one stops it. A mouse press ends both fade and
 * window.
 */
#include "app/SplashWindow.h"

#include "editor/Artwork.h"
#include "util/LicenceNotice.h"
#include "view/widgets/WaveRenderer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace sw {

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
    , m_name(new QLabel("Slicewright", this))
    , m_timer(new QTimer(this))
{
    setObjectName("SplashWindow");
    setWindowTitle("About Slicewright");
    setFixedSize(420, 280);
    setStyleSheet("QDialog#SplashWindow { background: #0e2246; border: 1px solid #000; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    auto* picture = new QLabel(this);
    picture->setObjectName("picture");
    // The picture fills the width inside the margins: 420 - 2 * 14 = 392.
    picture->setPixmap(Artwork::aboutPicture(QSize(392, 130)));
    layout->addWidget(picture);
    QFont big = m_name->font();
    big.setPointSize(24);
    big.setBold(true);
    m_name->setObjectName("productName");
    m_name->setFont(big);
    m_name->setAlignment(Qt::AlignCenter);
    setNameColour(Qt::white);
    layout->addWidget(m_name);
    auto* version = new QLabel(QString("Version ") + SLICEWRIGHT_VERSION, this);
    version->setObjectName("versionLabel");
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet("color: #c8d4e8;");
    layout->addWidget(version);
    auto* licence = new QLabel(
        QString("%1. Free software under the GNU General Public License, version 3 or later.")
            .arg(LicenceNotice::kCopyright),
        this);
    licence->setObjectName("licenceLabel");
    licence->setAlignment(Qt::AlignCenter);
    licence->setWordWrap(true);
    licence->setStyleSheet("color: #c8d4e8; font-size: 8pt;");
    layout->addWidget(licence);
    m_timer->setInterval(66);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::fadeTick);
    // A frameless window can't be dragged by a title bar, so it is centred here; this relies on
    // the fixed size set above.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashWindow::setNameColour(QColor colour)
{
    m_name->setStyleSheet(QString("color: %1;").arg(colour.name()));
}

// Calling it again during a fade starts over from the first colour.
void SplashWindow::startFade()
{
    m_fade = kFadeStart;
    setNameColour(toQColor(std::uint32_t(m_fade)));
    m_timer->start();
}

void SplashWindow::fadeTick()
{
    m_fade += kFadeStep;
    // The colour is one integer and grows by a fixed step. After 20 ticks it is 7220760 + 20 *
    // 395531 = 15131380, still below kFadeEnd; tick 21 passes it, so white is set and the timer
    // stops after 21 * 66 ms, about 1.4 seconds.
    if (m_fade >= kFadeEnd) {
        m_fade = 0xFFFFFF;
        m_timer->stop();
    }
    setNameColour(toQColor(std::uint32_t(m_fade)));
}

void SplashWindow::mousePressEvent(QMouseEvent*)
{
    // Stopped first, so no tick recolours the name after the window has closed.
    m_timer->stop();
    accept();
}

} // namespace sw
