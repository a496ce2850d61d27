#pragma once

#include "sampler/SamplerProfile.h"

#include <optional>
#include <string>

namespace sw {

// What the profile manager's controls show, without the window: list selections are -1
// when nothing is selected.
struct ProfileControls {
    static constexpr const char* kProtocolSds = "Generic MIDI SDS";
    static constexpr const char* kNoHostAdaptor = "No host adaptor found";
    static constexpr const char* kDeviceOutOfRange
        = "Device ID out of range;\r\nCheck settings in preset manager - midi or SCSI device may "
          "have been removed";
    static constexpr int kProtocolCount = 1; // the protocol list offers SDS only
    static constexpr int kHostAdaptorItems = 1; // the single "No host adaptor found"

    int protocol = 0;
    int midiInput = -1;
    int midiOutput = -1;
    int scsiAdaptor = -1;
    int scsiDevice = -1;
    bool midiListsEnabled = true;
    bool scsiListsEnabled = false;
    int channel = 1; // 1..16
    bool openLoop = false;
    int offset = 0; // -1024..1024
    int sysexId = 1; // 1..16

    // The record the controls describe (what Store writes).
    SamplerProfile record() const;

    // Shows a profile read from the store. The record's device indexes that are not below
    // the device counts are set to 0 in `profile`, and the message to show is returned.
    std::optional<std::string> show(SamplerProfile& profile, int inputCount, int outputCount);

    // Protocol changed: every protocol offered is a MIDI one.
    void protocolChanged();
};

} // namespace sw
