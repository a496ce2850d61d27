/*
 * Converts between the stored profile and the state of the controls, where -1 stands for no
 * selection and the record has kNone. show() repairs indexes and limits numbers as it reads a
 * profile, and record() writes the controls back without checking ranges.
 */
#include "sampler/ProfileControls.h"

#include <algorithm>

namespace sw {

namespace {
    std::uint8_t selection(int index)
    {
        return index < 0 ? SamplerProfile::kNone : static_cast<std::uint8_t>(index);
    }
    int selectIn(int value, int count)
    {
        // An index at or past the end of the list becomes -1, which selection() stores as kNone.
        return value < count ? value : -1;
    }
} // namespace

SamplerProfile ProfileControls::record() const
{
    SamplerProfile p;
    p.midiInput = selection(midiInput);
    p.midiOutput = selection(midiOutput);
    p.scsiAdaptor = selection(scsiAdaptor);
    p.scsiDevice = selection(scsiDevice);
    p.sysexId = static_cast<std::uint8_t>(sysexId);
    p.midiChannel = static_cast<std::uint8_t>(channel);
    p.openLoop = openLoop ? 1 : 0;
    p.scsiInUse = scsiListsEnabled ? 1 : 0;
    p.midiInUse = midiListsEnabled ? 1 : 0;
    p.protocol = selection(protocol);
    p.offset = offset;
    return p;
}

void ProfileControls::protocolChanged()
{
    midiListsEnabled = true;
    scsiListsEnabled = false;
}

std::optional<std::string> ProfileControls::show(
    SamplerProfile& profile, int inputCount, int outputCount)
{
    protocol = selectIn(profile.protocol, kProtocolCount);
    if (profile.scsiInUse) {
        scsiAdaptor = selectIn(profile.scsiAdaptor, kHostAdaptorItems);
        scsiDevice = -1; // no SCSI devices are ever listed
    }
    // This sets the list flags whatever the profile says, so a record() taken right afterwards has
    // midiInUse 1 and scsiInUse 0.
    protocolChanged();

    std::optional<std::string> message;
    if (profile.midiInput >= inputCount || profile.midiOutput >= outputCount) {
        message = kDeviceOutOfRange;
        // With 2 inputs, a stored 5 becomes 0 and the first input is shown. With no inputs even 0
        // is out of range, and selectIn() then shows -1.
        if (profile.midiInput >= inputCount)
            profile.midiInput = 0;
        if (profile.midiOutput >= outputCount)
            profile.midiOutput = 0;
    }
    // For a profile without MIDI in use, the controls keep the port selections they had.
    if (profile.midiInUse) {
        midiInput = selectIn(profile.midiInput, inputCount);
        midiOutput = selectIn(profile.midiOutput, outputCount);
    }
    offset = std::clamp<int>(profile.offset, -1024, 1024);
    sysexId = std::clamp<int>(profile.sysexId, 1, 16);
    openLoop = profile.openLoop != 0;
    channel = std::clamp<int>(profile.midiChannel, 1, 16);
    return message;
}

} // namespace sw
