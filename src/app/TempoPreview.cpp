/*
 * Adds a preview tempo to the tempo panel, and renders the loop at that tempo for playback or for
 * a file. The transport asks for the playback rendering through the scaledLoop callback, so
 * changes that matter to the sound only restart the loop and let that callback read the current
 * settings. The box copies the loop's tempo while m_following is set; a change that does not come
 * from following clears it, which is why the code's own updates block the box's signals. Playback
 * hands out a pointer into m_rendering, while an export uses a rendering of its own.
 */
#include "app/TempoPreview.h"

#include "app/ActionFactory.h"
#include "app/FileChooser.h"
#include "app/HelpTopics.h"
#include "app/SampleDepthChoice.h"
#include "app/SavedNote.h"
#include "app/TempoControls.h"
#include "document/ImportError.h"
#include "document/SourceAudio.h"
#include "document/Tempo.h"
#include "editor/ActionTable.h"
#include "editor/WindowTransport.h"
#include "util/TempFile.h"
#include "util/ThreadPool.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <cstring>

namespace sw {

namespace {
    // The box offers what a musician plays at; the renderer takes more.
    constexpr double kLowestTempo = 20.0;
    constexpr double kHighestTempo = 999.99;
    // What the box shows while the loop has no tempo of its own.
    constexpr double kStartTempo = 120.0;

    // The rendering in the engine's channel layout: a single channel of a split document is
    // heard on both sides.
    void matchChannels(TempoRendering& r, std::uint16_t channels)
    {
        // Nothing is done when the layouts agree or the output wants something other than one or
        // two channels. What remains is doubling one channel or mixing two.
        if (r.channels == channels || channels < 1 || channels > 2)
            return;
        SampleBuffer pcm;
        // Two bytes for each 16-bit sample: 1000 frames for two channels come to 4000.
        pcm.resize(r.frames * channels * 2u);
        const std::int16_t* from = r.pcm.samples();
        std::int16_t* to = pcm.samples();
        for (std::uint32_t f = 0; f < r.frames; ++f) {
            if (channels == 2) {
                to[2 * f] = to[2 * f + 1] = from[f];
            } else {
                // The sum is formed as int, so loud samples do not overflow: 30000 and 20000 make
                // 50000 and then 25000. Halving rounds toward zero, so -3 becomes -1.
                to[f] = static_cast<std::int16_t>((from[2 * f] + from[2 * f + 1]) / 2);
            }
        }
        // The old buffer is replaced only after the loop, because from points into it. The channel
        // count must change along with it.
        r.pcm = std::move(pcm);
        r.channels = channels;
    }
} // namespace

TempoPreview::TempoPreview(
    const WindowServices& services, TempoControls& tempo, WindowTransport& transport)
    : QObject(&services.window())
    , m_services(services)
    , m_transport(transport)
{
    QFrame* panel = tempo.tempoPanel();
    // The cast is unchecked and relies on TempoControls giving this panel a QHBoxLayout. That
    // constructor must have run before this one.
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    m_spinBox = new QDoubleSpinBox(panel);
    m_spinBox->setObjectName("previewTempoSpinBox");
    m_spinBox->setToolTip("Preview tempo (BPM)");
    m_spinBox->setStatusTip("The tempo Loop plays at when \"at tempo\" is on");
    m_spinBox->setAccessibleName("Preview tempo");
    m_spinBox->setRange(kLowestTempo, kHighestTempo);
    m_spinBox->setDecimals(2);
    // Without this, typing 145.5 would report 145 on the way and restart the loop for a number the
    // user had not finished.
    m_spinBox->setKeyboardTracking(false);
    // Set before valueChanged is connected, so the starting value does not count as a change by
    // hand and m_following stays true.
    m_spinBox->setValue(kStartTempo);
    m_resetButton = new QToolButton(panel);
    m_resetButton->setObjectName("previewTempoResetButton");
    m_resetButton->setIcon(panel->style()->standardIcon(QStyle::SP_BrowserReload));
    m_resetButton->setToolTip("Reset the preview tempo to the loop's own tempo");

    m_atTempo = makeAction(&services.window(), "play-at-tempo", "at tempo",
        "at tempo|Loop plays the slices at the preview tempo");
    m_atTempo->setCheckable(true);
    m_holdEnds = makeAction(&services.window(), "play-hold-slice-ends", "Hold slice ends",
        "Hold slice ends|At a slower tempo the end of each slice is held with a smooth decay "
        "instead of leaving the gap silent");
    m_holdEnds->setCheckable(true);
    auto* atTempoButton = new QToolButton(panel);
    atTempoButton->setObjectName("play-at-tempo-button");
    atTempoButton->setDefaultAction(m_atTempo);
    auto* options = new QMenu(atTempoButton);
    options->setObjectName("menu-at-tempo");
    options->addAction(m_holdEnds);
    atTempoButton->setMenu(options);
    atTempoButton->setPopupMode(QToolButton::MenuButtonPopup);

    for (QObject* part : { static_cast<QObject*>(m_spinBox), static_cast<QObject*>(m_resetButton),
             static_cast<QObject*>(atTempoButton), static_cast<QObject*>(options) })
        setHelpTopic(part, HelpTopic::TempoPreview);
    row->addSpacing(6);
    row->addWidget(m_spinBox);
    row->addWidget(m_resetButton);
    row->addWidget(atTempoButton);

    connect(&tempo, &TempoControls::tempoShown, this, &TempoPreview::onLoopTempoShown);
    // Whatever changes the value with signals on counts as set by hand, setPreviewTempo included.
    // From then on the loop's tempo no longer moves the box.
    connect(m_spinBox, &QDoubleSpinBox::valueChanged, this, [this] {
        m_following = false;
        if (atTempo())
            restartLoop();
    });
    connect(m_resetButton, &QToolButton::clicked, this, [this] {
        // Following has to be on before the call, which otherwise returns without touching the
        // box. That call also blocks valueChanged, so the restart must be asked for here.
        m_following = true;
        onLoopTempoShown();
        if (atTempo())
            restartLoop();
    });
    // Restarts in both directions: switching off needs it too, to get from the rendering back to
    // the plain loop.
    connect(m_atTempo, &QAction::toggled, this, &TempoPreview::restartLoop);
    connect(m_holdEnds, &QAction::toggled, this, [this] {
        if (atTempo())
            restartLoop();
    });
    // The transport calls this when it needs the loop, so the tempo and gap setting are read at
    // that moment and not stored with the callback.
    transport.transport().scaledLoop = [this] { return scaledLoop(); };
    services.actions().registerCommand("file-export-at-tempo", [this] { exportAtTempo(); });
    // The controls start disabled; setEnabled switches them on.
    setEnabled(false);
}

double TempoPreview::previewTempo() const
{
    return m_spinBox->value();
}

void TempoPreview::setPreviewTempo(double bpm)
{
    m_spinBox->setValue(bpm);
}

bool TempoPreview::atTempo() const
{
    return m_atTempo->isChecked();
}

GapFill TempoPreview::gapFill() const
{
    return m_holdEnds->isChecked() ? GapFill::HeldDecay : GapFill::Silence;
}

void TempoPreview::setEnabled(bool enabled)
{
    m_spinBox->setEnabled(enabled);
    m_resetButton->setEnabled(enabled);
    m_atTempo->setEnabled(enabled);
}

// The order matters: following is switched on before onLoopTempoShown, and the start value is set
// before it too, so that a loop without a usable tempo shows 120 and not the previous sample's
// number.
void TempoPreview::followNewSample()
{
    m_following = true;
    // If the toggle was on, this sends toggled and restarts the loop; scaledLoop then finds it off
    // and returns nothing scaled.
    m_atTempo->setChecked(false);
    {
        // With signals on, the valueChanged handler would clear m_following, and the new sample's
        // tempo would not reach the box.
        const QSignalBlocker block(m_spinBox);
        m_spinBox->setValue(kStartTempo);
    }
    onLoopTempoShown();
}

void TempoPreview::onLoopTempoShown()
{
    m_loopTempo = m_services.document().tempo;
    // Written as a negated range test so that a NaN is turned away as well. A loop at 12.5 BPM
    // leaves the box unchanged.
    if (!m_following || !(m_loopTempo >= kLowestTempo && m_loopTempo <= kHighestTempo))
        return;
    // Blocked so that following does not look like a change by hand. The box keeps two decimals,
    // so a loop at 133.3333 BPM is previewed at 133.33.
    const QSignalBlocker block(m_spinBox);
    m_spinBox->setValue(m_loopTempo);
}

void TempoPreview::restartLoop()
{
    m_transport.restartLoop();
}

Transport::ScaledLoop TempoPreview::scaledLoop()
{
    if (!atTempo())
        return {};
    try {
        // Held in a local until it is complete: if rendering throws, m_rendering still holds the
        // previous one.
        auto rendering = std::make_unique<TempoRendering>(
            TempoRender::render(m_services.document(), previewTempo(), gapFill()));
        matchChannels(*rendering, m_transport.waveOutput().channels());
        // Frees the previous rendering, so a pointer returned by an earlier call is no longer
        // valid after this line.
        m_rendering = std::move(rendering);
        m_services.setStatus(
            0, QString("Loop at %1").arg(QString::fromStdString(tempoLabel(previewTempo()))));
        // The pointer refers to memory owned by m_rendering; the caller must not free it or use it
        // beyond the next successful call.
        return { &m_rendering->pcm, m_rendering->ratio };
    } catch (const TempoRenderError& e) {
        // The loop plays as it is.
        m_services.setStatus(0, QString::fromStdString(e.what()));
        return {};
    }
}

void TempoPreview::exportAtTempo()
{
    Configuration& config = m_services.configuration();
    SampleDocument& doc = m_services.document();
    const FileChooser::SaveRequest request { "Export At Tempo",
        QString::fromStdString(config.saveDir),
        { "Wave (Microsoft) (*.wav)", "AIFF (Apple) (*.aif)" }, 0, "wav", {}, depthOffer(doc) };
    const FileChooser::SaveChoice choice
        = m_services.fileChooser().saveSamples(&m_services.window(), request);
    const QString path = choice.path;
    if (path.isEmpty())
        return;
    try {
        const SampleDepth depth = chosenDepth(doc, choice);
        // Stays empty for 16-bit output. Only the deeper formats read the source again and pass
        // its frames to the renderer.
        SourceFrames frames;
        if (depth != SampleDepth::Pcm16) {
            // Asked before the source is read, and thrown as a FileError so that a refusal reaches
            // the same prompt as a failed read or write.
            if (const auto refusal = deepOutputRefusal(doc, depth))
                throw FileError(*refusal);
            frames = readSourceFrames(*doc.source, ThreadPool::shared());
        }
        // Uses the box's tempo whether or not "at tempo" is on. The channels are not matched to
        // the audio output, since this goes to a file.
        const TempoRendering r
            = TempoRender::render(doc, previewTempo(), gapFill(), depth, frames.samples());
        TempoRender::write(path.toStdString(), r, 1);
        // The folder is remembered only after the write has returned, so a failed export leaves
        // the old one.
        config.saveDir = QFileInfo(path).absolutePath().toStdString();
        m_services.setStatus(0,
            savedNote({ path.toStdString() }, "files")
                + QString(" at %1").arg(QString::fromStdString(tempoLabel(previewTempo()))));
    } catch (const TempoRenderError& e) {
        m_services.prompt().error(e.what());
    } catch (const FileError& e) {
        m_services.prompt().error(e.what());
    } catch (const ImportError& e) {
        m_services.prompt().error(e.what());
    }
}

} // namespace sw
