/*
 * Checks the lists of sample and bank file formats that file dialogs and the command line draw on.
 * One test pins the exact texts, order and defaults, another walks every registered entry and
 * checks its fields against each other, and the last looks up file names by extension. The tests
 * only read the shared lists, so they can run in any order.
 */
#include "export/BankFileFormat.h"
#include "export/BankFormats.h"
#include "export/SampleFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace sw {

namespace {
    std::vector<std::string> filtersOf(const FileTypeList& list)
    {
        std::vector<std::string> out;
        for (const FileType& type : list.types())
            out.emplace_back(type.dialogFilter);
        return out;
    }

    std::string upper(std::string text)
    {
        // The lambda takes unsigned char because std::toupper is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(text.begin(), text.end(), text.begin(),
            [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    }
} // namespace

// What the save dialogs and the command line show, word for word.
TEST(FormatRegistry, DialogsAndCommandLineListTheFormatsAsBefore)
{
    EXPECT_EQ(filtersOf(sampleFormats()),
        (std::vector<std::string> { "AIFF (Apple) (*.aif)", "Wave (Microsoft) (*.wav)" }));
    EXPECT_EQ(sampleFormats().defaultIndex(), 1u);
    // The default type comes first. With no name given, only that first entry gets the stem OUT;
    // with a name, every entry carries it.
    EXPECT_EQ(sampleFormats().extensionChoice(""), "OUT.wav|.aif");
    EXPECT_EQ(sampleFormats().extensionChoice("OUT"), "OUT.wav|OUT.aif");

    EXPECT_EQ(filtersOf(bankFileTypes()),
        (std::vector<std::string> { "DownLoadable Sound files - Level 1 (*.dls)",
            "GigaSampler Instrument files (*.gig)", "Pinnacle Bank files (*.pbf)",
            "Sound Font 2.0 files (*.sf2)", "SFZ instrument (*.sfz)",
            "Hydrogen drumkit (*.h2drumkit)" }));
    EXPECT_EQ(bankFileTypes().defaultIndex(), 3u);
    EXPECT_EQ(bankFileTypes().extensionsDefaultFirst(),
        (std::vector<std::string> { ".sf2", ".dls", ".gig", ".pbf", ".sfz", ".h2drumkit" }));
    EXPECT_EQ(bankFileTypes().extensionChoice(""), "OUT.sf2|.dls|.gig|.pbf|.sfz|.h2drumkit");
}

// A format registered with a filter, an extension or a file name that disagree would offer
// one type and write another.
TEST(FormatRegistry, EveryFormatAgreesWithItself)
{
    for (const FileTypeList* list : { &sampleFormats(), &bankFileTypes() }) {
        // Starts afresh for each list, so an extension may occur in both lists but only once
        // within one.
        std::set<std::string> seen;
        for (std::size_t i = 0; i < list->types().size(); ++i) {
            const FileType& type = list->types()[i];
            const std::string extension = type.extension;
            SCOPED_TRACE(type.name);
            EXPECT_TRUE(seen.insert(extension).second) << "registered twice";
            // Stops here on an empty extension, since the next check reads its first character.
            ASSERT_GE(extension.size(), 2u);
            EXPECT_EQ(extension[0], '.');
            EXPECT_TRUE(std::none_of(extension.begin(), extension.end(),
                [](unsigned char c) { return std::isupper(c); }));
            const std::string filter = type.dialogFilter;
            EXPECT_TRUE(filter.ends_with("(*" + extension + ")")) << filter;
            // The upper-case path shows that lookup ignores case, and getting i back shows that no
            // other entry claims the extension.
            EXPECT_EQ(list->indexOf("/music/kit" + upper(extension)), int(i));
        }
    }
    for (const BankFormat* format : bankFormats()) {
        const std::string extension = format->type().extension;
        SCOPED_TRACE(format->type().name);
        // Compares addresses: the lookup must return the registered object itself.
        EXPECT_EQ(&bankFormatOf("/music/kit" + extension), format);
        if (const auto* file = dynamic_cast<const BankFileFormat*>(format)) {
            // The channel letter goes between stem and extension, so kit.sf2 with 'L' becomes
            // kitL.sf2.
            EXPECT_EQ(file->passFileName("/music/kit" + extension, 'L'), "/music/kitL" + extension);
        }
    }
}

// Only the last extension of the file name counts, and it must match whole: a.aiff does not pass
// for .aif, and the dot in dir.wav/a belongs to the folder. No match gives -1.
TEST(FormatRegistry, ChosenNameFindsItsType)
{
    const struct {
        const char* path;
        int index;
    } cases[] = {
        { "a.wav", 1 },
        { "a.WAV", 1 },
        { "a.Aif", 0 },
        { "a.aiff", -1 },
        { "a.wav.mp3", -1 },
        { "a", -1 },
        { "dir.wav/a", -1 },
        { ".wav", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(sampleFormats().indexOf(c.path), c.index) << c.path;
}

} // namespace sw
