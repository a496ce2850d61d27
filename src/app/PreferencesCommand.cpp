/*
 * Carries the settings between the window and the dialog in both directions. current() gathers
 * them from the configuration and, for device and buffering, from the sound output itself; the
 * dialog edits that copy; on OK apply() writes it back and passes the changes on to the toolbars,
 * the output, the undo record and the actions. Cancel skips apply(), so the configuration stays as
 * it was.
 */
#include "app/PreferencesCommand.h"

#include "app/WindowToolbars.h"
#include "document/UndoRecord.h"
#include "editor/ActionTable.h"
#include "editor/WindowTransport.h"

namespace sw {

PreferencesCommand::PreferencesCommand(const WindowServices& services, WindowTransport& transport,
    WindowToolbars& toolbars, bool soundCardPresent)
    : QObject(&services.window())
    , m_services(services)
    , m_transport(transport)
    , m_toolbars(toolbars)
    , m_soundCardPresent(soundCardPresent)
{
    services.actions().registerCommand("file-preferences", [this] { onPreferences(); });
}

PreferenceValues PreferencesCommand::current() const
{
    const Configuration& c = m_services.configuration();
    const WaveOutput& output = m_transport.waveOutput();
    PreferenceValues v;
    v.controlPanel = c.controlPanelProgram;
    v.editor = c.externalEditor;
    v.filterEnable = c.filterEnable;
    v.enableUndo = c.enableUndo;
    v.oldRmb = c.oldRmb;
    v.prompt = c.prompt;
    v.buttonText = c.showButtonText;
    v.openDialog = c.showOpenDialog;
    v.oneBar = c.setOneBar;
    v.undoToggles = c.undoToggles;
    v.undoMegabytes = c.undoMegabytes;
    v.useSliceMarkers = c.useSliceMarkers;
    v.keepMetadata = c.keepMetadata;
    v.tempoFromDetection = c.tempoFromDetection;
    v.snapToZero = c.snapToZero;
    v.colours = c.colours;
    // The list starts with the default device, so ids are shifted by one: id -1 becomes index 0
    // and id 0 becomes index 1. apply() takes the one off again.
    v.deviceIndex = output.deviceId() + 1;
    v.seconds = output.seconds();
    v.buffers = output.buffers();
    v.newSensitivity = c.newSensitivity;
    v.newSensitivityPercent = c.newSensitivityPercent;
    return v;
}

void PreferencesCommand::onPreferences()
{
    // Without a sound card the window plays on a silent output that is no device to choose.
    std::vector<std::string> names;
    if (m_soundCardPresent)
        names = m_transport.waveOutput().deviceNames();
    PreferencesDialog dialog(current(), names, WaveOutput::kMaxSeconds, WaveOutput::kMaxBuffers,
        m_services.fileChooser(), &m_services.window());
    if (dialog.exec() == QDialog::Accepted)
        apply(dialog.values());
    // Sent after Cancel too, not just after OK.
    m_services.notify(DocumentChange::Points);
}

void PreferencesCommand::apply(const PreferenceValues& chosen)
{
    Configuration& c = m_services.configuration();
    c.colours = chosen.colours;
    c.controlPanelProgram = chosen.controlPanel;
    c.externalEditor = chosen.editor;
    c.showButtonText = chosen.buttonText;
    m_toolbars.setPlayButtonLegends(chosen.buttonText);
    c.setOneBar = chosen.oneBar;
    c.tempoFromDetection = chosen.tempoFromDetection;
    // The open document keeps its own copy of this switch, so both are set together.
    c.snapToZero = m_services.document().snapToZero = chosen.snapToZero;
    c.showOpenDialog = chosen.openDialog;
    c.newSensitivity = chosen.newSensitivity;
    c.newSensitivityPercent = chosen.newSensitivityPercent;
    c.useSliceMarkers = chosen.useSliceMarkers;
    c.keepMetadata = chosen.keepMetadata;
    emit viewSwitchesChanged();

    WindowTransport& transport = m_transport;
    WaveOutput& output = transport.waveOutput();
    const bool present = m_services.document().documentPresent;
    // Closes an open output and stops the transport before the change runs, then opens the output
    // again only when a document is present. When buffering and device both changed, this runs
    // twice, one after the other.
    const auto restartWith = [&](auto&& change) {
        if (transport.outputOpen())
            transport.closeOutput();
        transport.stop();
        change();
        if (present)
            transport.reopenOutput();
    };
    if (chosen.seconds != output.seconds() || chosen.buffers != output.buffers()) {
        restartWith([&] {
            output.setSeconds(chosen.seconds);
            output.setBuffers(chosen.buffers);
            // Read back from the output, so the configuration holds the values the output reports
            // and not just the ones asked for.
            c.seconds = output.seconds();
            c.buffers = output.buffers();
        });
    }
    // "No devices found" is the one entry of an empty list: nothing to select then.
    if (m_soundCardPresent && chosen.deviceIndex - 1 != output.deviceId()) {
        restartWith([&] {
            output.setDeviceId(chosen.deviceIndex - 1);
            c.waveOutputDevice = output.deviceId();
        });
    }

    c.filterEnable = chosen.filterEnable;
    c.prompt = chosen.prompt;
    // Undo needs the record's file: without one it stays off even when the box is ticked, and the
    // configuration then says off as well.
    c.enableUndo = chosen.enableUndo && m_services.undoRecord().file();
    m_services.undoRecord().setRecordingEnabled(c.enableUndo);
    c.undoToggles = chosen.undoToggles;
    c.undoMegabytes = chosen.undoMegabytes;
    applyUndoSettings(c, m_services.undoRecord());
    m_services.actions().update();
    c.oldRmb = chosen.oldRmb;
    emit rightButtonModeChanged(c.oldRmb);
}

void PreferencesCommand::applyUndoSettings(const Configuration& config, UndoRecord& undo)
{
    undo.setMode(config.undoToggles ? UndoMode::Toggle : UndoMode::History);
    // Megabytes to bytes: 2048 becomes 2147483648. The value is widened before the shift because
    // that result does not fit a 32-bit int.
    undo.setBudget(std::uint64_t(config.undoMegabytes) << 20, UndoRecord::kDefaultStepBudget);
}

} // namespace sw
