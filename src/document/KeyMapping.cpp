/*
 * Turns the positions of a few controls into MIDI notes for consecutive segments. Changes of note,
 * octave or interval go through recompute(), which derives the base note and the interval and then
 * has doBoxes() test whether the last segment's note still fits. That test uses the count handed
 * to show(), and close() stores the smoothing tick that the next show() of the same kind brings
 * back.
 */
#include "document/KeyMapping.h"

#include "util/Rounding.h"

#include <algorithm>

namespace sw {

namespace {
    constexpr const char* kNoteNames[12]
        = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    constexpr int kWhiteKeyOffsets[7] = { 0, 2, 4, 5, 7, 9, 11 };
} // namespace

KeyMapping::KeyMapping()
{
    recompute();
}

const char* KeyMapping::noteName(int index)
{
    return kNoteNames[std::clamp(index, 1, 12) - 1];
}

std::string KeyMapping::noteLabel() const
{
    return noteName(m_noteIndex);
}

int KeyMapping::note(std::uint32_t k) const
{
    // White keys repeat every seven segments: at octave position 4, segment 8 gives 48 + 12 + 2 =
    // 62. Otherwise roots lie interval + 1 apart, so base 48 with interval 2 puts segment 3 on 57.
    if (m_whiteKeysOnly)
        return 12 * m_octavePosition + 12 * static_cast<int>(k / 7) + kWhiteKeyOffsets[k % 7];
    return m_baseNote + static_cast<int>(k) * (m_interval + 1);
}

KeyMapping::KeyRange KeyMapping::keyRange(std::uint32_t k) const
{
    const int root = note(k);
    // Half the interval on either side makes neighbouring ranges meet without overlap: interval 2
    // gives 47..49 around 48, then 50..52 around 51.
    const int spread = m_whiteKeysOnly ? 0 : m_interval / 2;
    return { root - spread, root + spread, root };
}

void KeyMapping::recompute()
{
    m_baseNote = static_cast<std::uint8_t>(12 * m_octavePosition + m_noteIndex - 1);
    m_interval = static_cast<std::uint8_t>(m_intervalPosition);
    doBoxes();
}

void KeyMapping::setNoteIndex(int index)
{
    if (m_whiteKeysOnly)
        return;
    m_noteIndex = std::clamp(index, 1, 12);
    recompute();
}

void KeyMapping::setOctavePosition(int position)
{
    m_octavePosition = std::clamp(position, 0, kMaxOctavePosition);
    recompute();
}

void KeyMapping::setInterval(int interval)
{
    if (m_whiteKeysOnly)
        return;
    // Odd values drop to the even one below, 7 to 6, because keyRange() splits the interval into
    // two equal halves.
    m_intervalPosition = std::clamp(interval, 0, kMaxInterval) / 2 * 2;
    recompute();
}

void KeyMapping::setBaseNote(int note)
{
    note = std::clamp(note, 0, 12 * kMaxOctavePosition + 11);
    m_octavePosition = note / 12;
    if (!m_whiteKeysOnly)
        m_noteIndex = note % 12 + 1;
    recompute();
}

void KeyMapping::setWhiteKeysOnly(bool on)
{
    // Ticking twice must not get past here, or the remembered note and interval would be
    // overwritten by the 1 and 0 set below.
    if (on == m_whiteKeysOnly) {
        doBoxes();
        return;
    }
    if (on) {
        m_rememberedNoteIndex = m_noteIndex;
        m_rememberedInterval = m_intervalPosition;
        m_noteIndex = 1;
        m_intervalPosition = 0;
    } else {
        m_noteIndex = m_rememberedNoteIndex;
        m_intervalPosition = m_rememberedInterval;
    }
    m_whiteKeysOnly = on;
    recompute();
}

void KeyMapping::setBaseNoteOnly(bool on)
{
    m_baseNoteOnly = on;
    doBoxes();
}

void KeyMapping::setSmoothingLevel(int level)
{
    m_smoothingLevel = std::clamp(level, 0, 60);
}

std::string KeyMapping::smoothingHint() const
{
    return "Smooth level (" + std::to_string(roundHalfEven(m_smoothingLevel / 60.0 * 100.0)) + "%)";
}

void KeyMapping::setBankName(const std::string& name)
{
    m_bankName = name.substr(0, kMaxNameLength);
}

void KeyMapping::reset()
{
    m_noteIndex = 1;
    m_octavePosition = 4;
    m_intervalPosition = 0;
    recompute();
}

void KeyMapping::show(std::uint32_t sampleCount, bool forTemplate)
{
    m_sampleCount = sampleCount;
    m_openedForTemplate = forTemplate;
    m_smoothEndPoints = m_rememberedSmooth[forTemplate ? 1 : 0];
    recompute();
}

void KeyMapping::close()
{
    m_rememberedSmooth[m_openedForTemplate ? 1 : 0] = m_smoothEndPoints;
    m_openedForTemplate = false;
}

void KeyMapping::doBoxes()
{
    if (m_baseNoteOnly && m_openedForTemplate) {
        m_okEnabled = true;
        return;
    }
    // Segments count from 0, so the last one's index equals the number of points: from base 48
    // with interval 0, 78 points reach 126 and pass, 79 do not.
    m_okEnabled = note(m_sampleCount) <= kHighestNote; // note(S - 1) with S = count + 1
}

} // namespace sw
