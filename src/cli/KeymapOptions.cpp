/*
 * Declares the keymap options, copies their values into a KeyMapping and checks that its notes
 * suffice for the segments. The mapping must be filled by readKeymapOptions before keymapFits or
 * confirmKeymap is asked, since both judge its current settings.
 */
#include "cli/KeymapOptions.h"

namespace sw::cli {

const std::vector<OptionHelp>& keymapOptionHelp()
{
    // The defaults in these texts are repeated as numbers in readKeymapOptions, so change both
    // together.
    static const std::vector<OptionHelp> table {
        { "base-note", "N", "MIDI note of the first segment, 0..127 (default 48)" },
        { "interval", "N", "keys left out between two notes, even, 0..12 (default 0)" },
        { "white-keys", "", "use white keys only, from C" },
        { "base-note-only", "", "every segment on the base note" },
        { "reverse-notes", "", "the MIDI template plays the segments last to first" },
        { "name", "TEXT", "name of the bank and its instrument (default Slicewright)" },
        { "smooth-level", "N", "end smoothing, 0..60 (default 30)" },
        { "no-smooth", "", "do not smooth the segments' end points" },
    };
    return table;
}

void addKeymapOptions(ArgParser& p)
{
    declareOptions(p, keymapOptionHelp());
}

void readKeymapOptions(const ArgParser& p, KeyMapping& m)
{
    // The numbers are all read and checked before the first setter runs, so a bad one throws with
    // the mapping unchanged.
    const auto base = static_cast<int>(p.integer("base-note", 48, 0, 127));
    const auto interval = static_cast<int>(p.integer("interval", 0, 0, KeyMapping::kMaxInterval));
    if (interval % 2 != 0)
        throw UsageError("--interval must be even");
    const auto level = static_cast<int>(p.integer("smooth-level", 30, 0, 60));
    m.setBaseNote(base);
    m.setInterval(interval);
    m.setWhiteKeysOnly(p.has("white-keys"));
    m.setBaseNoteOnly(p.has("base-note-only"));
    m.setReverseNotes(p.has("reverse-notes"));
    m.setBankName(p.valueOr("name", "Slicewright"));
    m.setSmoothingLevel(level);
    m.setSmoothEndPoints(!p.has("no-smooth"));
}

bool keymapFits(KeyMapping& m, std::uint32_t regionPoints, bool forTemplate)
{
    // Kept across show(), so that --no-smooth still holds afterwards.
    const bool smooth = m.smoothEndPoints();
    m.show(regionPoints, forTemplate);
    // The options stand for what the user ticked in the dialog.
    m.setSmoothEndPoints(smooth);
    // Read while the settings are still shown; close() follows for either answer, so a refusal
    // does not leave them open.
    const bool ok = m.okEnabled();
    m.close();
    return ok;
}

void confirmKeymap(KeyMapping& m, std::uint32_t regionPoints, bool forTemplate)
{
    if (!keymapFits(m, regionPoints, forTemplate))
        throw CommandError(KeyMapping::kWarning);
}

} // namespace sw::cli
