/*
 * Turns a kit's name, info text and instruments into Hydrogen's XML, held in strings; no file is
 * touched here. The kit's own document and the list for a song walk the instruments in vector
 * order through one shared helper, so an instrument has the same id in both. Names and the info
 * text pass through escape on their way into an element, while fixed settings and numbers go in as
 * they stand. Each call fills a stream of its own, so a FileError over a sample's file name hands
 * no partial XML to the caller.
 */
#include "export/HydrogenKit.h"

#include "util/TempFile.h"
#include "util/Utf8Text.h"

#include <sstream>

namespace sw {

namespace {
    constexpr const char* kNotUtf8Name
        = "A Hydrogen kit names its samples in UTF-8 text; this name is not: ";
    constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

    // The value is written as given, so text that may hold markup has to go through escape first;
    // numbers and the literals used here need no escaping.
    void element(std::ostringstream& out, const std::string& indent, const char* name,
        const std::string& value)
    {
        out << indent << "<" << name << ">" << value << "</" << name << ">\n";
    }

    // Six significant digits without trailing zeros: -1.0 becomes "-1", 0.0 becomes "0" and a
    // third becomes "0.333333".
    std::string number(double value)
    {
        std::ostringstream out;
        out.precision(6);
        out << value;
        return out.str();
    }

    // The elements of an instrument in the order the drumkit schema asks for; a song's entry
    // also names the kit it comes from.
    void instrument(std::ostringstream& out, const std::string& in, std::size_t id,
        const HydrogenKit::Instrument& i, const std::string* kitName)
    {
        const std::string at = in + " ";
        out << in << "<instrument>\n";
        // The id is the position in the kit's vector, counted from 0. Reordering the vector
        // therefore changes which sample an id stands for.
        element(out, at, "id", std::to_string(id));
        element(out, at, "name", HydrogenKit::escape(i.name));
        if (kitName) {
            element(out, at, "drumkit", HydrogenKit::escape(*kitName));
            // Looked up among the user's kits first, then the system's.
            element(out, at, "drumkitLookup", "0");
        }
        element(out, at, "volume", "1");
        element(out, at, "isMuted", "false");
        element(out, at, "isSoloed", "false");
        element(out, at, "pan", number(i.pan));
        element(out, at, "pitchOffset", "0");
        element(out, at, "randomPitchFactor", "0");
        element(out, at, "gain", "1");
        element(out, at, "applyVelocity", "true");
        element(out, at, "filterActive", "false");
        element(out, at, "filterCutoff", "1");
        element(out, at, "filterResonance", "0");
        element(out, at, "Attack", "0");
        element(out, at, "Decay", "0");
        element(out, at, "Sustain", "1");
        element(out, at, "Release", "1000");
        element(out, at, "muteGroup", std::to_string(i.muteGroup));
        element(out, at, "midiOutChannel", "-1");
        element(out, at, "midiOutNote", std::to_string(i.midiNote));
        element(out, at, "isStopNote", "false");
        element(out, at, "sampleSelectionAlgo", "VELOCITY");
        element(out, at, "isHihat", "-1");
        element(out, at, "lower_cc", "0");
        element(out, at, "higher_cc", "127");
        for (const char* fx : { "FX1Level", "FX2Level", "FX3Level", "FX4Level" })
            element(out, at, fx, "0");
        const std::string c = at + " ";
        const std::string l = c + " ";
        out << at << "<instrumentComponent>\n";
        // Has to match the id of the one drumkitComponent that drumkitXml declares, which is also
        // 0.
        element(out, c, "component_id", "0");
        element(out, c, "gain", "1");
        out << c << "<layer>\n";
        // A replacement character would name a sample that is not there.
        if (!isValidUtf8(i.file))
            throw FileError(kNotUtf8Name + printableName(i.file));
        element(out, l, "filename", HydrogenKit::escape(i.file));
        // The only layer spans velocities from 0 to 1, so the one sample answers every note,
        // however soft or hard.
        element(out, l, "min", "0");
        element(out, l, "max", "1");
        element(out, l, "gain", "1");
        element(out, l, "pitch", "0");
        out << c << "</layer>\n" << at << "</instrumentComponent>\n" << in << "</instrument>\n";
    }
} // namespace

// Works in one pass over the repaired text, so the ampersand of an entity just written is not
// escaped again: "A&B" gives "A&amp;B". Empty text stays empty.
std::string HydrogenKit::escape(const std::string& text)
{
    std::string out;
    for (const char ch : toValidUtf8(text)) {
        // Bytes of multi-byte characters are negative where char is signed; without the cast they
        // would fall below 0x20 and be dropped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// The instruments refer to the component list by id, so its single entry has to stay in step with
// what the instrument helper writes.
std::string HydrogenKit::drumkitXml() const
{
    std::ostringstream out;
    out << kXmlDeclaration << "<drumkit_info xmlns=\"http://www.hydrogen-music.org/drumkit\">\n";
    element(out, " ", "name", escape(name));
    element(out, " ", "author", "Slicewright");
    element(out, " ", "info", escape(info));
    element(out, " ", "license", "");
    element(out, " ", "image", "");
    element(out, " ", "imageLicense", "");
    out << " <componentList>\n  <drumkitComponent>\n";
    element(out, "   ", "id", "0");
    element(out, "   ", "name", "Main");
    element(out, "   ", "volume", "1");
    out << "  </drumkitComponent>\n </componentList>\n <instrumentList>\n";
    for (std::size_t i = 0; i < instruments.size(); ++i)
        instrument(out, "  ", i, instruments[i], nullptr);
    out << " </instrumentList>\n</drumkit_info>\n";
    return out.str();
}

std::string HydrogenKit::songInstrumentsXml(const std::string& indent) const
{
    std::ostringstream out;
    out << indent << "<instrumentList>\n";
    // Passing the name is what adds the drumkit and drumkitLookup elements; everything else in an
    // entry is the same as in the kit's file, only indented to suit the song.
    for (std::size_t i = 0; i < instruments.size(); ++i)
        instrument(out, indent + " ", i, instruments[i], &name);
    out << indent << "</instrumentList>\n";
    return out.str();
}

} // namespace sw
