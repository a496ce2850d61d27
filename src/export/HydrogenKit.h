#pragma once

#include <string>
#include <vector>

namespace sw {

// A drumkit of the Hydrogen drum machine: one instrument per segment, each playing one WAV
// file of the kit's folder. Gives the kit's drumkit.xml and the instrument entries that a
// song using the kit repeats.
struct HydrogenKit {
    struct Instrument {
        std::string name;
        std::string file; // inside the kit's folder
        double pan = 0; // -1 left .. 1 right
        int midiNote = 36;
        int muteGroup = -1; // -1: none; instruments of one group cut each other off
    };

    std::string name; // also the kit's folder
    std::string info;
    std::vector<Instrument> instruments;

    std::string drumkitXml() const;
    // The instrument list as a song holds it: the same entries, each naming this kit.
    std::string songInstrumentsXml(const std::string& indent) const;

    // Text for an XML element: the five markup characters escaped, characters XML does not
    // allow dropped, bytes that are not UTF-8 replaced by U+FFFD. The XML of a sample whose
    // file name is not UTF-8 throws FileError instead.
    static std::string escape(const std::string& text);
};

} // namespace sw
