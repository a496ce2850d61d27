#pragma once

#include "sampler/ProfilePorts.h"
#include "sampler/SamplerProfile.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

class ConfigStore;

// A profile value that is not one 16-byte binary record.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored sampler profiles: one binary value per profile in the settings group
// "Samplers", named after the profile, in the order the store lists them.
class SamplerProfileStore {
public:
    static constexpr const char* kGroup = "Samplers";
    static constexpr const char* kNoPresets = "No Presets Stored";
    static constexpr const char* kCorrupted = "Error reading preset - may be corrupted!";
    // The port names of each profile, under the profile's name, beside the records.
    static constexpr const char* kInputPortsGroup = "SamplerInputPorts";
    static constexpr const char* kOutputPortsGroup = "SamplerOutputPorts";

    explicit SamplerProfileStore(ConfigStore& config);

    // What a profile list shows: the names, or the single item "No Presets Stored".
    struct List {
        std::vector<std::string> items;
        int selected = 0;
        bool deleteEnabled = false;
        bool empty() const { return !deleteEnabled; }
    };
    // Fills a list that had `selected` chosen (0 when none); creates the group when missing.
    List fill(int selected);

    // Nullopt when the group cannot be opened or no value has this name; throws ProfileError
    // (kCorrupted) for a value that is not one record.
    std::optional<SamplerProfile> read(const std::string& name);

    // Stores the record under the name as typed, replacing a profile of the same name
    // (compared without regard to case) in its place. Returns the list position to select:
    // the replaced profile's, the new last one, or `selectedBefore` when the group could not
    // be opened. The port names are kept beside the record.
    int store(const std::string& name, const SamplerProfile& profile, int selectedBefore,
        const ProfilePortNames& ports = {});

    // The port names stored with a profile; empty ones when none are.
    ProfilePortNames portNames(const std::string& name);

    // Deletes the selected profile; returns the position to select afterwards. Nothing
    // happens for "No Presets Stored" or when the group cannot be opened. Its port names go
    // with it.
    int remove(const std::string& selectedItem, int selectedPosition);

private:
    bool openExisting();

    ConfigStore& m_config;
};

} // namespace sw
