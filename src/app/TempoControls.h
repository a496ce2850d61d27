#pragma once

#include "app/WindowServices.h"

#include "app/BarsBeatsDialog.h"
#include "document/PointTable.h"

#include <optional>

#include <QObject>

class QFrame;
class QLabel;
class QStackedWidget;

namespace sw {

struct TempoEstimate;
class UpDown;
class WaveArea;
class WindowToolbars;

// The bars, beats and tempo of the Play toolbar: the two numbers with their arrows, the
// tempo label, and the bars-and-beats dialog behind a double click or Ctrl+T. While bars
// and beats are unset and the loop region has a clear beat, the panel offers the detected
// tempo in place of the label; a click on the offer, or Process > Detect Tempo, takes it.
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

    // A loop was opened: once its points are found its detected tempo may be taken at once.
    void documentLoaded();
    // The points a search found, before a linked merge thinned them: the detection reads
    // them until the sample changes.
    void keepSearchedPoints(const PointTable& points);
    // The search has ended and its points are the document's.
    void pointsFound();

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
    // The tempo label, or the offer of the detected tempo in its place.
    void showOffer();
    // Detection on the loop region, from the kept points or else the document's.
    TempoEstimate estimate() const;
    // Bars and beats from the estimate, as if typed.
    void useEstimate(const TempoEstimate& estimate);
    // The estimate taken when the panel would offer it.
    bool takeOffer();
    void onDetectTempo();

    WindowServices m_services;
    WaveArea& m_area;
    QFrame* m_barsPanel = nullptr;
    QFrame* m_beatsPanel = nullptr;
    QLabel* m_barsLabel = nullptr;
    QLabel* m_beatsLabel = nullptr;
    UpDown* m_barsUpDown = nullptr;
    UpDown* m_beatsUpDown = nullptr;
    QLabel* m_tempoLabel = nullptr;
    QLabel* m_offerLabel = nullptr;
    QStackedWidget* m_readout = nullptr;
    QFrame* m_tempoPanel = nullptr;
    std::optional<PointTable> m_searchedPoints;
    bool m_loadPending = false;
};

} // namespace sw
