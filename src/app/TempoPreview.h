#pragma once

#include "app/WindowServices.h"

#include "audio/Transport.h"
#include "export/TempoRender.h"

#include <QObject>

#include <memory>

class QAction;
class QDoubleSpinBox;
class QFrame;
class QToolButton;

namespace sw {

class TempoControls;
class WindowTransport;

// Hearing and saving the loop at another tempo: the "Preview tempo" box beside the tempo
// label (its reset value is the loop's own tempo), the "at tempo" toggle with which Loop
// plays the slices moved to that tempo, "Hold slice ends" for the gaps of a slower tempo,
// and File > Export At Tempo.
class TempoPreview final : public QObject {
    Q_OBJECT
public:
    TempoPreview(const WindowServices& services, TempoControls& tempo, WindowTransport& transport);

    double previewTempo() const;
    void setPreviewTempo(double bpm);
    bool atTempo() const;
    GapFill gapFill() const;
    void setEnabled(bool enabled);
    // A new sample: the box follows its tempo again and Loop plays it as it is, whatever was
    // chosen for the one before.
    void followNewSample();

private:
    void onLoopTempoShown();
    void restartLoop();
    Transport::ScaledLoop scaledLoop();
    void exportAtTempo();

    WindowServices m_services;
    WindowTransport& m_transport;
    QDoubleSpinBox* m_spinBox = nullptr;
    QToolButton* m_resetButton = nullptr;
    QAction* m_atTempo = nullptr;
    QAction* m_holdEnds = nullptr;
    // The box follows the loop's tempo until it is set by hand.
    double m_loopTempo = 0.0;
    bool m_following = true;
    // What Loop plays while at tempo; kept until the next start.
    std::unique_ptr<TempoRendering> m_rendering;
};

} // namespace sw
