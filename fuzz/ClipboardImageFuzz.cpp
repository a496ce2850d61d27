// Clipboard blocks of any content and length, as Paste All and Paste Into Segment read them.
#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "document/UndoRecord.h"
#include "edit/ClipboardCommands.h"
#include "edit/ClipboardImage.h"
#include "util/RecordingPrompt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept across inputs, so each paste meets the undo state that earlier documents left behind.
    static sw::UndoRecord undo(false);
    sw::EditHost host;
    sw::RecordingPrompt prompt;

    const sw::PastedWave wave = sw::parseClipboardImage(data, size);
    // A block reported as Ok must lie wholly inside the input; the trap makes the fuzzer record a
    // violation as a crash.
    if (wave.status == sw::PastedWave::Ok && wave.dataOffset + wave.dataLength > size)
        __builtin_trap();
    if (const auto bytes = sw::findClipboardData(data, size)) {
        if (bytes->offset + bytes->length > size)
            __builtin_trap();
    }

    // Each channel count gets a fresh document of 4000 bytes: 2000 mono frames or 1000 stereo
    // ones.
    for (const std::uint16_t channels : { 1, 2 }) {
        sw::SampleDocument doc;
        doc.fileName = "fuzz.wav";
        doc.documentPresent = true;
        doc.format = sw::WaveFormat::pcm16(channels, 44100);
        doc.buffer.resize(4000);
        std::memset(doc.buffer.data(), 0x11, 4000);
        doc.points.setBoundaries(4000);
        doc.notify(sw::DocumentChange::Points);
        doc.channelMode = channels == 2 ? sw::ChannelMode::Split : sw::ChannelMode::Linked;
        // Results are ignored, as refusing a block is legitimate. The second paste works on
        // whatever the first left.
        sw::pasteIntoSegment(doc, undo, host, sw::Segment { 0, 2000, 2 }, data, size);
        sw::pasteAll(doc, undo, host, prompt, data, size, sw::PasteMode::KeepPoints);
        // Checked against the format after pasting: the data must still end on a whole 16-bit
        // frame.
        if (doc.dataLength() % (doc.stereo() ? 4 : 2) != 0)
            __builtin_trap();
    }
    return 0;
}
