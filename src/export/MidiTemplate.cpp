/*
 * Writes a Standard MIDI File with one track that plays the segments one after another. Sample
 * positions become absolute ticks in tickAt, noteEvents turns the distances between them into note
 * on and off events, and bytes stores those as delta times behind the name, time signature and
 * tempo. The track is built before the file header because its length has to precede it.
 */
#include "export/MidiTemplate.h"

#include "util/Rounding.h"

#include <cmath>
#include <stdexcept>

namespace sw {

namespace {
    // The largest value that the tempo event's three bytes hold.
    constexpr std::uint32_t kMaxTempoMicroseconds = 0xFFFFFF;

    // Writes the lowest given number of bytes, highest first: 480 in two bytes is 0x01 0xE0.
    void appendBE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    void appendText(std::vector<std::uint8_t>& out, const char* text)
    {
        for (; *text; ++text)
            out.push_back(static_cast<std::uint8_t>(*text));
    }
} // namespace

// Seven bits per byte, highest group first, with the top bit set on all but the last: 200 becomes
// 0x81 0x48, and 0 is a single zero byte.
void MidiTemplate::appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    int groups = 1;
    // Five groups cover 32 bits; the limit also keeps the shift below the width of the type.
    while (groups < 5 && (value >> (7 * groups)) != 0)
        ++groups;
    for (int g = groups - 1; g >= 0; --g) {
        const auto bits = static_cast<std::uint8_t>((value >> (7 * g)) & 0x7F);
        out.push_back(g == 0 ? bits : static_cast<std::uint8_t>(bits | 0x80));
    }
}

std::uint32_t MidiTemplate::tempoMicroseconds(double tempo)
{
    // A tempo of zero or an empty region has no microsecond value that fits; the slowest
    // and the fastest the event can say keep the file readable.
    const double us = 60000000.0 / tempo;
    // Checked before rounding, since NaN or infinity cannot be converted to an integer. A tempo of
    // 120 gives 500000.
    if (std::isnan(us) || us >= kMaxTempoMicroseconds)
        return kMaxTempoMicroseconds;
    const std::int64_t rounded = roundHalfEven64(us);
    return rounded < 1 ? 1u : static_cast<std::uint32_t>(rounded);
}

std::uint32_t MidiTemplate::regionTicks() const
{
    return static_cast<std::uint32_t>(bars) * kTicksPerBar
        + static_cast<std::uint32_t>(beats) * kDivision;
}

std::uint32_t MidiTemplate::tickAt(std::uint32_t position) const
{
    // Also catches an empty region, so the division below never has a zero divisor.
    if (position >= right || right <= left)
        return regionTicks();
    if (position <= left)
        return 0;
    // With 384 ticks and a region from 1000 to 5000, position 2000 falls on tick 96.
    const double t = static_cast<double>(regionTicks()) * static_cast<double>(position - left)
        / static_cast<double>(right - left);
    return static_cast<std::uint32_t>(roundHalfEven64(t));
}

std::vector<MidiTemplate::NoteEvent> MidiTemplate::noteEvents() const
{
    const std::size_t segments = points.size() + 1;
    // Points have to be in ascending order as well, since the durations below are unsigned
    // differences.
    if (notes.size() != segments)
        throw std::invalid_argument("one note per segment is needed");
    for (const int n : notes) {
        if (n < 0 || n > 127)
            throw std::invalid_argument("note number outside 0..127");
    }
    // Durations come from the rounded absolute times, so rounding never accumulates.
    std::vector<std::uint32_t> bounds;
    bounds.reserve(segments + 1);
    bounds.push_back(0);
    for (const std::uint32_t p : points)
        bounds.push_back(tickAt(p));
    bounds.push_back(regionTicks());

    std::vector<NoteEvent> events;
    events.reserve(2 * segments);
    std::uint32_t now = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        // Reversal changes the order, while each segment keeps its note and length: bounds 0, 96,
        // 240, 384 play as lengths 144, 144, 96.
        const std::size_t k = reverse ? segments - 1 - i : i;
        const auto note = static_cast<std::uint8_t>(notes[k]);
        events.push_back({ now, true, note });
        now += bounds[k + 1] - bounds[k];
        // Comes before the next segment's note on at the same tick, so a repeated note is released
        // before it starts again.
        events.push_back({ now, false, note });
    }
    return events;
}

std::vector<std::uint8_t> MidiTemplate::bytes() const
{
    std::vector<std::uint8_t> track;
    track.insert(track.end(), { 0x00, 0xFF, 0x03 });
    appendVariableLength(track, static_cast<std::uint32_t>(trackName.size()));
    track.insert(track.end(), trackName.begin(), trackName.end());
    // The 4/4 time signature; its lower number is stored as a power of two, hence 2.
    track.insert(track.end(), { 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08 });
    track.insert(track.end(), { 0x00, 0xFF, 0x51, 0x03 });
    appendBE(track, tempoMicroseconds(tempo), 3);
    // Controllers 99 and 98 select an NRPN with the values 127 and 21, ahead of the first note.
    if (filterEnable)
        track.insert(track.end(), { 0x00, 0xB0, 0x63, 0x7F, 0x00, 0xB0, 0x62, 0x15 });
    std::uint32_t last = 0;
    for (const NoteEvent& e : noteEvents()) {
        // Events must be in time order, as the file stores only the distance from the previous
        // one.
        appendVariableLength(track, e.tick - last);
        last = e.tick;
        track.push_back(e.on ? 0x90 : 0x80);
        track.push_back(e.note);
        track.push_back(kVelocity);
    }
    // The required end of track, with no delay because the last note off already lies at the
    // region's end.
    track.insert(track.end(), { 0x00, 0xFF, 0x2F, 0x00 });

    std::vector<std::uint8_t> file;
    // 14 bytes of header chunk and 8 bytes of track chunk start.
    file.reserve(22 + track.size());
    appendText(file, "MThd");
    appendBE(file, 6, 4);
    appendBE(file, static_cast<std::uint32_t>(format), 2);
    appendBE(file, 1, 2);
    appendBE(file, kDivision, 2);
    appendText(file, "MTrk");
    appendBE(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

} // namespace sw
