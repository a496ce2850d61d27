#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// A MIDI timing template: one track whose notes trigger the segments of the loop region at
// the times where they start in the loop, so that a sampler holding the segments replays
// the loop at any tempo.
struct MidiTemplate {
    static constexpr std::uint16_t kDivision = 480; // ticks per quarter note
    static constexpr std::uint32_t kTicksPerBar = 4 * kDivision;
    static constexpr std::uint8_t kVelocity = 0x60;

    struct NoteEvent {
        std::uint32_t tick; // absolute
        bool on;
        std::uint8_t note;
    };

    int format = 0; // 0 or 1; the file always holds one track
    std::string trackName;
    double tempo = 120.0; // quarter notes per minute
    bool filterEnable = false; // the NRPN controller pair
    std::uint32_t left = 0; // region, byte offsets
    std::uint32_t right = 0;
    int bars = 1;
    int beats = 0;
    std::vector<std::uint32_t> points; // strictly inside the region, ascending
    std::vector<int> notes; // note of each segment: points.size() + 1 entries
    bool reverse = false; // play the segments from the last to the first

    // Length of the region in ticks.
    std::uint32_t regionTicks() const;
    // Time of a byte offset in the region, rounded half to even; the right locator is
    // exactly regionTicks().
    std::uint32_t tickAt(std::uint32_t position) const;

    std::vector<NoteEvent> noteEvents() const;

    // The whole Standard MIDI File.
    std::vector<std::uint8_t> bytes() const;

    // Microseconds per quarter note for a tempo, kept inside the 3 bytes of the tempo event.
    static std::uint32_t tempoMicroseconds(double tempo);

    // Most significant 7-bit group first, continuation bit on all groups but the last.
    static void appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value);
};

} // namespace sw
