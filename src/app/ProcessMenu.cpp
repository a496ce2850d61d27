/*
 * Registers the processing and channel-mode commands in the action table and runs them on the
 * window's document. A processing handler collects its options, from a dialog where it needs one,
 * and hands them with m_context to the function that does the work, then calls started(). The
 * callback placed in m_context leads to finished(), which brings the output and the views up to
 * date. The two channel-mode commands stand apart: they convert inside the handler and report
 * through channelModeChanged().
 */
#include "app/ProcessMenu.h"

#include "app/ChannelConvertDialog.h"
#include "app/NormaliseDialog.h"
#include "app/QuantiseDialog.h"
#include "app/SampleRateDialog.h"
#include "app/StripSilenceDialog.h"
#include "document/EditHost.h"
#include "editor/ActionTable.h"
#include "editor/WindowTransport.h"
#include "process/ChannelModeSwitch.h"
#include "process/ProcessCommands.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QApplication>

namespace sw {

ProcessMenu::ProcessMenu(
    const WindowServices& services, EditHost& host, WaveBox& box, WindowTransport& transport)
    : QObject(&services.window())
    , m_services(services)
    , m_host(host)
    , m_box(box)
    , m_transport(transport)
    , m_context { services.document(), services.undoRecord(), host, services.prompt(),
        services.mainThread(), [this] { finished(); } }
{
    // Both conditions look up the document when they are called, so they follow its current state
    // and not the one at registration. The second tests documentPresent first, so stereo() is not
    // asked without a document.
    const auto present = [this] { return m_services.document().documentPresent; };
    const auto stereo = [this] {
        const SampleDocument& doc = m_services.document();
        return doc.documentPresent && doc.stereo();
    };
    m_services.actions().registerCommands({
        { "process-normalise", [this] { onNormalise(); }, present },
        { "process-invert", [this] { onInvert(); }, present },
        { "process-quantise", [this] { onQuantise(); }, present },
        { "process-convert-channels", [this] { onConvertChannels(); }, present },
        { "process-sample-rate", [this] { onAdjustSampleRate(); }, present },
        { "edit-strip-silence", [this] { onStripSilence(); }, present },
        { "process-randomise", [this] { onRandomise(false); }, present },
        { "process-randomise-keep-points", [this] { onRandomise(true); }, present },
        { "channel-linked", [this] { onLinkedMode(); }, stereo },
        { "channel-split", [this] { onSplitMode(); }, stereo },
    });
    QAction* linked = m_services.actions().get("channel-linked");
    QAction* split = m_services.actions().get("channel-split");
    linked->setCheckable(true);
    split->setCheckable(true);
    // Linked is the starting mark; after that the handler below sets both marks from splitMode(),
    // so one is checked and the other is not.
    linked->setChecked(true);
    // The two items show the document's channel mode.
    connect(&m_services.actions(), &ActionTable::updating, this, [this, linked, split] {
        const bool splitMode = m_services.document().splitMode();
        // Qt toggles a checkable action when it is clicked, so choosing the mode already in force
        // clears its mark; setting both here puts it back.
        linked->setChecked(!splitMode);
        split->setChecked(splitMode);
    });
}

void ProcessMenu::started()
{
    m_services.notify(DocumentChange::Modified);
    m_services.actions().update();
}

void ProcessMenu::finished()
{
    // Invert closed the output for its run; without opening it again nothing would play.
    m_transport.reopenOutput();
    m_services.notify(DocumentChange::Sample); // also starts a pending point search
    m_services.actions().update();
}

void ProcessMenu::onNormalise()
{
    m_host.stopPlayback();
    NormaliseDialog dialog(m_settings, &m_services.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.store(m_settings);
    // The dialog's text is stored before it is parsed, so it is kept even when it holds no whole
    // number. In that case no run starts and the document is not reported as modified.
    const auto percentage = ProcessSettings::parseWholeNumber(m_settings.normalisePercentage);
    if (!percentage)
        return;
    startNormalise(m_context, NormaliseOptions { *percentage, m_settings.normaliseDcCentre });
    started();
}

void ProcessMenu::onInvert()
{
    startInvert(m_context);
    started();
}

void ProcessMenu::onQuantise()
{
    m_host.stopPlayback();
    QuantiseDialog dialog(m_settings.quantisePosition, &m_services.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The stored position is where the slider opens next time. processingOption is shared with
    // onConvertChannels(), so it holds whichever of the two commands was accepted last.
    m_settings.quantisePosition = dialog.level();
    m_settings.processingOption = dialog.level();
    startQuantise(m_context, dialog.level());
    started();
}

void ProcessMenu::onConvertChannels()
{
    const bool stereo = m_services.document().stereo();
    m_host.stopPlayback();
    ChannelConvertDialog dialog(stereo, &m_services.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int choice = dialog.choice();
    m_settings.processingOption = choice;
    static constexpr ChannelConversion kToMono[]
        = { ChannelConversion::UseLeft, ChannelConversion::UseRight, ChannelConversion::Merge };
    // The choice matters just for a stereo document, where it indexes kToMono: 1 gives UseRight,
    // and an out-of-range 5 is clamped to 2, Merge. A mono document has a single conversion,
    // whatever the choice.
    const ChannelConversion conversion
        = stereo ? kToMono[std::clamp(choice, 0, 2)] : ChannelConversion::MonoToStereo;
    startConvertChannels(m_context, conversion);
    started();
}

void ProcessMenu::onAdjustSampleRate()
{
    SampleRateDialog dialog(m_services.document().format.sampleRate, &m_services.window());
    // An accepted dialog can still hold no rate, and the test keeps the dereference below valid.
    if (dialog.exec() != QDialog::Accepted || !dialog.rate())
        return;
    adjustSampleRate(m_context, *dialog.rate());
    started();
}

void ProcessMenu::onStripSilence()
{
    Configuration& config = m_services.configuration();
    StripSilenceDialog dialog(
        config.thold, config.gapp, m_settings.stripPointMode, &m_services.window());
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Threshold and gap are stored before the result is tested, so they survive Cancel, in the
    // configuration as well as in m_settings. The point mode is taken over after OK.
    config.thold = m_settings.stripThreshold = dialog.threshold();
    config.gapp = m_settings.stripGap = dialog.gap();
    if (!ok)
        return;
    m_settings.stripPointMode = dialog.pointMode();
    StripSilenceOptions options;
    options.threshold = m_settings.stripThreshold;
    options.gap = m_settings.stripGap;
    options.pointMode = static_cast<StripPointMode>(m_settings.stripPointMode);
    options.addAtCurrentLength
        = m_services.actions().get("edit-add-at-current-length")->isChecked();
    options.smooth = m_services.actions().get("process-cut-smooth")->isChecked();
    // started() reports the document as modified, so it is skipped when the start function returns
    // false.
    if (startStripSilence(m_context, options))
        started();
}

void ProcessMenu::onRandomise(bool keepPoints)
{
    RandomiseOptions options;
    options.keepPoints = keepPoints;
    if (startRandomise(m_context, options))
        started();
}

void ProcessMenu::onLinkedMode()
{
    // Qt stacks override cursors, so each one set needs its own restore; a return added between
    // the two calls would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    toLinkedMode(m_services.document(), m_host, false, m_box.width());
    QApplication::restoreOverrideCursor();
    channelModeChanged();
}

void ProcessMenu::onSplitMode()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    toSplitMode(m_services.document(), m_host);
    QApplication::restoreOverrideCursor();
    channelModeChanged();
}

void ProcessMenu::channelModeChanged()
{
    m_services.notify(DocumentChange::Format);
}

} // namespace sw
