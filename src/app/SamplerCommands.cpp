/*
 * Builds and owns what the two sampler dialogs share and registers the commands that open them. A
 * profile name goes through readProfile: the stored record is fetched, choosePorts matches it to
 * the ports present, and the result becomes m_current, which the transfer dialog reads by
 * reference. The MIDI backend is set up before the ports built on it and outlives them.
 */
#include "app/SamplerCommands.h"

#include "app/HelpTopics.h"
#include "app/ProfileManagerDialog.h"
#include "app/SampleTransferDialog.h"
#include "editor/ActionTable.h"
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
        explicit WindowStatusPanel(const WindowServices& services)
            : m_services(services)
        {
        }
        void setText(const std::string& text) override
        {
            m_services.setStatus(1, QString::fromStdString(text));
        }

    private:
        WindowServices m_services;
    };
} // namespace

// A backend passed in is used without taking ownership and must outlive this object; for null a
// CombinedMidiBackend is created and owned. m_ownMidi is declared before m_midi, which takes its
// pointer.
SamplerCommands::SamplerCommands(const WindowServices& services, WindowTransport& transport,
    KeymapSettingsDialog& keymap, ConfigStore& configStore, MidiBackend* midi)
    : QObject(&services.window())
    , m_services(services)
    , m_ownMidi(midi ? nullptr : std::make_unique<CombinedMidiBackend>())
    , m_midi(midi ? midi : m_ownMidi.get())
    , m_input(std::make_unique<MidiInput>(*m_midi, services.mainThread()))
    , m_output(std::make_unique<MidiOutput>(*m_midi, services.mainThread()))
    , m_status(std::make_unique<WindowStatusPanel>(services))
    , m_sds(std::make_unique<SdsDriver>(services.mainThread(), services.prompt()))
    , m_profiles(configStore)
{
    m_current.midiInput = 0;
    m_current.midiOutput = 0;
    m_current.scsiAdaptor = 0;
    m_current.scsiDevice = 0;
    m_drivers.set(0, m_sds.get());
    m_sds->SetSampleSource(&m_reader);
    // The manager has to exist before the transfer dialog, whose constructor connects to
    // profileManager().
    m_manager = new ProfileManagerDialog(*this, services);
    m_transfer = new SampleTransferDialog(*this, services, transport, keymap);
    setHelpTopic(m_manager, HelpTopic::ProfileManager);
    setHelpTopic(m_transfer, HelpTopic::SampleTransfer);
    connect(this, &SamplerCommands::helpRequested, this, [](int topic) { requestHelp(topic); });
    services.actions().registerCommand("sampler-transfer", [this] { onTransfer(); });
    services.actions().registerCommand("sampler-profiles", [this] { onProfileManager(); });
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
    // Assigned only once the profile was found and its ports chosen; an unknown name or a thrown
    // error leaves the previous record in force.
    m_current = choice.profile;
    return choice;
}

} // namespace sw
