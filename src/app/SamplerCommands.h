#pragma once

#include "app/WindowServices.h"

#include "document/SegmentReader.h"
#include "sampler/ProfilePorts.h"
#include "sampler/SamplerDriverTable.h"
#include "sampler/SamplerProfile.h"
#include "sampler/SamplerProfileStore.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace sw {

class ConfigStore;
class KeymapSettingsDialog;
class WindowTransport;
class MidiBackend;
class MidiInput;
class MidiOutput;
class ProfileManagerDialog;
class SampleTransferDialog;
class SdsDriver;
class StatusPanel;

// The Sampler menu: the profile manager and the Sample Transfer dialog, with what they
// share: the MIDI ports of the machine, the driver table with its one driver, the current
// profile record and the segment reader a send reads through.
class SamplerCommands final : public QObject {
    Q_OBJECT
public:
    // The topic of the Help buttons of both dialogs.
    static constexpr int kHelpTopic = 36;

    // midi: the MIDI system to use; null for every one this machine has. Profiles are kept
    // in the configuration store.
    SamplerCommands(const WindowServices& services, WindowTransport& transport,
        KeymapSettingsDialog& keymap, ConfigStore& configStore, MidiBackend* midi);
    ~SamplerCommands() override;

    void onTransfer();
    void onProfileManager();

    // Reads the named profile into the current record, its ports chosen among the ports
    // present now (by name when they were renumbered). Nullopt, leaving the record, when
    // there is no such profile or the profiles cannot be opened; throws ProfileError for a
    // value that is no record.
    std::optional<PortChoice> readProfile(const std::string& name);

    MidiBackend& midi() { return *m_midi; }
    MidiInput& midiInput() { return *m_input; }
    MidiOutput& midiOutput() { return *m_output; }
    SdsDriver& sds() { return *m_sds; }
    const SamplerDriverTable& drivers() const { return m_drivers; }
    SamplerProfileStore& profiles() { return m_profiles; }
    SamplerProfile& currentProfile() { return m_current; }
    SegmentReader& reader() { return m_reader; }
    StatusPanel& statusPanel() { return *m_status; }
    ProfileManagerDialog& profileManager() { return *m_manager; }
    SampleTransferDialog& transferDialog() { return *m_transfer; }

signals:
    // A Help button: the manual at a topic (the program's help answers it).
    void helpRequested(int topic);

private:
    WindowServices m_services;
    std::unique_ptr<MidiBackend> m_ownMidi;
    MidiBackend* m_midi;
    std::unique_ptr<MidiInput> m_input;
    std::unique_ptr<MidiOutput> m_output;
    std::unique_ptr<StatusPanel> m_status;
    SegmentReader m_reader;
    std::unique_ptr<SdsDriver> m_sds;
    SamplerDriverTable m_drivers;
    SamplerProfileStore m_profiles;
    SamplerProfile m_current;
    ProfileManagerDialog* m_manager = nullptr;
    SampleTransferDialog* m_transfer = nullptr;
};

} // namespace sw
