/*
 * Converts hits, given as fractions of the loop, into notes on Hydrogen's tick grid and writes the
 * whole song as XML. songXml first rejects loops and tempos it cannot use, then sorts the hits by
 * tick, cuts the ticks into bars and lists one pattern per bar in playing order. The kit passed in
 * must be the one whose instrument indexes the hits hold.
 */
#include "export/HydrogenSong.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sw {

// In a loop of 192 ticks, a fraction of 0.3 is tick 57.6: the note goes to tick 58 with a lead of
// (57.6 - 58) / 5 = -0.08.
HydrogenSong::Placement HydrogenSong::placement(double fraction) const
{
    const double exact = std::clamp(fraction, 0.0, 1.0) * loopTicks();
    // The small allowance keeps a floating-point result just above a whole tick, such as
    // 96.0000000001, from moving up to 97.
    int tick = static_cast<int>(std::ceil(exact - 1e-9));
    // A hit within a tick of the loop's end cannot lead into the pattern before it.
    if (tick >= loopTicks())
        tick = std::max(0, loopTicks() - 1);
    // Positive only when the tick was pulled back from the loop's end or through the allowance
    // above; it is then written as 0.
    const double lead = (exact - tick) / kLeadLagTicks;
    return { tick, lead < 0 ? lead : 0.0 };
}

std::string HydrogenSong::songXml(const HydrogenKit& kit) const
{
    if (loopTicks() <= 0)
        throw std::invalid_argument("The loop has no length in bars and beats");
    // Put as a negated range test so that a NaN tempo is refused as well.
    if (!(tempo >= kLowestTempo && tempo <= kHighestTempo)) {
        std::ostringstream why;
        why << "The loop's tempo of " << tempo << " BPM is outside the " << kLowestTempo << " to "
            << kHighestTempo << " BPM that Hydrogen plays";
        throw std::invalid_argument(why.str());
    }
    std::ostringstream out;
    out.precision(10);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<song>\n"
        << " <version>1.2.0</version>\n"
        << " <bpm>" << tempo << "</bpm>\n"
        << " <volume>1</volume>\n <metronomeVolume>0.5</metronomeVolume>\n"
        << " <name>" << HydrogenKit::escape(name) << "</name>\n"
        << " <author>Slicewright</author>\n <notes></notes>\n <license></license>\n"
        << " <loopEnabled>true</loopEnabled>\n <patternModeMode>true</patternModeMode>\n"
        << " <mode>song</mode>\n"
        << " <humanize_time>0</humanize_time>\n <humanize_velocity>0</humanize_velocity>\n"
        << " <swing_factor>0</swing_factor>\n"
        << " <componentList>\n  <drumkitComponent>\n   <id>0</id>\n   <name>Main</name>\n"
        << "   <volume>1</volume>\n  </drumkitComponent>\n </componentList>\n"
        << kit.songInstrumentsXml(" ");

    // Hits on the same tick must all survive, as when both channels of a split document start a
    // segment together, so a plain map would not do.
    std::multimap<int, std::pair<std::size_t, double>> byTick;
    for (const Hit& h : hits) {
        const Placement p = placement(h.fraction);
        byTick.emplace(p.tick, std::make_pair(h.instrument, p.leadLag));
    }
    // Rounds up: one bar and two beats are 288 ticks, giving two patterns of 192 and 96 ticks.
    const int patterns = (loopTicks() + kTicksPerBar - 1) / kTicksPerBar;
    out << " <patternList>\n";
    for (int bar = 0; bar < patterns; ++bar) {
        const int from = bar * kTicksPerBar;
        const int size = std::min(kTicksPerBar, loopTicks() - from);
        out << "  <pattern>\n   <name>Bar " << bar + 1 << "</name>\n   <category></category>\n"
            << "   <size>" << size << "</size>\n   <denominator>4</denominator>\n"
            << "   <info></info>\n   <noteList>\n";
        // The range is half open, so a hit on a bar line belongs to the bar that starts there and
        // is written once.
        for (auto it = byTick.lower_bound(from); it != byTick.end() && it->first < from + size;
             ++it) {
            out << "    <note>\n     <position>" << it->first - from << "</position>\n"
                << "     <leadlag>" << it->second.second << "</leadlag>\n"
                << "     <velocity>1</velocity>\n     <pan>0</pan>\n     <pitch>0</pitch>\n"
                << "     <probability>1</probability>\n     <key>C0</key>\n"
                << "     <length>-1</length>\n"
                << "     <instrument>" << it->second.first << "</instrument>\n"
                << "     <note_off>false</note_off>\n    </note>\n";
        }
        out << "   </noteList>\n  </pattern>\n";
    }
    out << " </patternList>\n <virtualPatternList/>\n <patternSequence>\n";
    // The sequence finds patterns by name, so this text must match the names written above.
    for (int bar = 0; bar < patterns; ++bar)
        out << "  <group>\n   <patternID>Bar " << bar + 1 << "</patternID>\n  </group>\n";
    out << " </patternSequence>\n</song>\n";
    return out.str();
}

} // namespace sw
