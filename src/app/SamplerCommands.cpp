/*
 * Builds the sampler side of the main window once, ties two window commands to two dialogs, and
 * takes everything down in a fixed order. Both dialogs get a reference to the commands object and
 * reach the ports, driver, profiles and reader through it. A stored profile passes through
 * readProfile, which fits it to the ports present and makes it the current record.
 */
#include "app/SamplerCommands.h"

#include "app/HelpTopics.h"
#include "app/MainWindow.h"
#include "app/ProfileManagerDialog.h"
#include "app/SampleTransferDialog.h"
#include "sampler/CombinedMidiBackend.h"
#include "sampler/MidiInput.h"
#include "sampler/MidiOutput.h"
#include "sampler/SdsDriver.h"
#include "sampler/StatusPanel.h"

namespace sw {

namespace {
    // The driver's texts go to the second panel of the main status bar.
    class WindowStatusPanel final : public StatusPanel {
    public:
        explicit WindowStatusPanel(MainWindow& window)
            : m_window(window)
        {
        }
        void setText(const std::string& text) override
        {
            m_window.setStatus(1, QString::fromStdString(text));
        }

    private:
        MainWindow& m_window;
    };
} // namespace

// With no midi given, m_ownMidi owns a new backend and m_midi points at it; otherwise m_ownMidi
// stays null and the given backend is not deleted here. The ports take *m_midi, so m_midi must be
// set before them.
SamplerCommands::SamplerCommands(MainWindow& window, MidiBackend* midi)
    : QObject(&window)
    , m_window(window)
    , m_ownMidi(midi ? nullptr : std::make_unique<CombinedMidiBackend>())
    , m_midi(midi ? midi : m_ownMidi.get())
    , m_input(std::make_unique<MidiInput>(*m_midi, window.mainThread()))
    , m_output(std::make_unique<MidiOutput>(*m_midi, window.mainThread()))
    , m_status(std::make_unique<WindowStatusPanel>(window))
    , m_sds(std::make_unique<SdsDriver>(window.mainThread(), window.prompt()))
    , m_profiles(window.configStore())
{
    m_current.midiInput = 0;
    m_current.midiOutput = 0;
    m_current.scsiAdaptor = 0;
    m_current.scsiDevice = 0;
    m_drivers.set(0, m_sds.get());
    m_sds->SetSampleSource(&m_reader);
    // The dialogs come last because they receive this object, whose accessors dereference the
    // members set up above.
    m_manager = new ProfileManagerDialog(*this, window);
    m_transfer = new SampleTransferDialog(*this, window);
    setHelpTopic(m_manager, HelpTopic::ProfileManager);
    setHelpTopic(m_transfer, HelpTopic::SampleTransfer);
    connect(this, &SamplerCommands::helpRequested, this, [](int topic) { requestHelp(topic); });
    window.onCommand("sampler-transfer", [this] { onTransfer(); });
    window.onCommand("sampler-profiles", [this] { onProfileManager(); });
}

SamplerCommands::~SamplerCommands()
{
    // The dialogs work on this; the driver and its ports go before the MIDI system.
    delete m_transfer;
    delete m_manager;
    m_sds.reset();
    m_input.reset();
    m_output.reset();
}

void SamplerCommands::onTransfer()
{
    m_transfer->showModal();
}

void SamplerCommands::onProfileManager()
{
    m_manager->showModal();
}

std::optional<PortChoice> SamplerCommands::readProfile(const std::string& name)
{
    const std::optional<SamplerProfile> stored = m_profiles.read(name);
    if (!stored)
        return std::nullopt;
    const PortChoice choice = choosePorts(
        *stored, m_profiles.portNames(name), m_midi->inputNames(), m_midi->outputNames());
    // The record keeps the outcome of choosePorts, matched against the present input and output
    // lists, rather than the profile as stored.
    m_current = choice.profile;
    return choice;
}

} // namespace sw
