#pragma once

#include "app/WindowServices.h"

#include "app/BarsBeatsDialog.h"

#include <QObject>

class QFrame;
class QLabel;

namespace sw {

class UpDown;
class WaveArea;
class WindowToolbars;

// The bars, beats and tempo of the Play toolbar: the two numbers with their arrows, the
// tempo label, and the bars-and-beats dialog behind a double click or Ctrl+T.
class TempoControls final : public QObject {
    Q_OBJECT
public:
    TempoControls(const WindowServices& services, WindowToolbars& toolbars, WaveArea& area);

    // The bars and beats shown as the document has them.
    void showBarsAndBeats();
    // Both numbers and the tempo label as the document has them.
    void refresh();
    // The tempo worked out again from the numbers shown, when they allow it.
    void updateTempo();
    void showTempo();
    void setEnabled(bool enabled);
    // No document: zero bars and beats.
    void clear();
    // The panel of the tempo label, for the controls that belong beside it.
    QFrame* tempoPanel() const { return m_tempoPanel; }

signals:
    // The tempo label shows a tempo worked out anew.
    void tempoShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* numberPanel(const char* id, const QString& caption, QLabel*& label, UpDown*& upDown);
    void onBarsStepped(int position);
    void onBeatsStepped(int position);
    void showDialog(BarsBeatsDialog::Field focus);

    WindowServices m_services;
    WaveArea& m_area;
    QFrame* m_barsPanel = nullptr;
    QFrame* m_beatsPanel = nullptr;
    QLabel* m_barsLabel = nullptr;
    QLabel* m_beatsLabel = nullptr;
    UpDown* m_barsUpDown = nullptr;
    UpDown* m_beatsUpDown = nullptr;
    QLabel* m_tempoLabel = nullptr;
    QFrame* m_tempoPanel = nullptr;
};

} // namespace sw
