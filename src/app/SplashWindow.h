#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace sw {

// The About window: a borderless picture with the product name and version, shown as the
// splash screen at start-up and from Help > About, where the name fades in to white.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFadeStart = 7220760;
    static constexpr int kFadeStep = 395531;
    static constexpr int kFadeEnd = 15263203;

    explicit SplashWindow(QWidget* parent = nullptr);

    void startFade();
    int fadeColour() const { return m_fade; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fadeTick();
    void setNameColour(QColor colour);

    QLabel* m_name;
    QTimer* m_timer;
    int m_fade = kFadeStart;
};

} // namespace sw
