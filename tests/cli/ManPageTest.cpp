/*
 * Holds three accounts of the command line against one another: what the built program prints for
 * --help, the man page source and the HTML manual. The helpers strip roff or HTML markup down to
 * plain words, longOptions gathers option names from such text, and the tests compare those names
 * in both directions, so that an option missing from a page and an option the program lacks both
 * fail. The file formats are checked against the program's registries instead. The tests share no
 * state; each reads the files it needs anew.
 */
#include "cli/Commands.h"
#include "export/BankFormats.h"
#include "export/SampleFormats.h"
#include "support/CliRunner.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace sw {

namespace {
    // The page as a reader sees its words: roff's escaped hyphens and font changes removed.
    std::string manPageText()
    {
        const std::string raw = test::readText(SLICEWRIGHT_SOURCE_DIR "/data/slicewright.1.in");
        std::string text = std::regex_replace(raw, std::regex(R"(\\f[BIRP])"), "");
        // In roff an option reads \-\-bars; without this step longOptions would find no "--" to
        // start from.
        text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
        return std::regex_replace(text, std::regex(R"(\\~)"), " ");
    }

    // The manual's page of the files written, as its reader sees the words: without tags.
    std::string formatsPageText()
    {
        const std::string raw = test::readText(SLICEWRIGHT_SOURCE_DIR "/docs/manual/formats.html");
        // A tag leaves nothing behind, so a word with a tag in its middle stays whole. The next
        // step turns line breaks into single spaces, so a name of two words is found wherever the
        // page wraps it.
        const std::string text = std::regex_replace(raw, std::regex("<[^>]*>"), "");
        return std::regex_replace(text, std::regex(R"(\s+)"), " ");
    }

    std::vector<FileType> registeredFormats()
    {
        std::vector<FileType> types = sampleFormats().types();
        for (const FileType& type : bankFileTypes().types())
            types.push_back(type);
        return types;
    }

    std::set<std::string> longOptions(const std::string& text)
    {
        std::set<std::string> found;
        // A lower-case letter must follow the two hyphens, so a bare rule of hyphens is no option.
        // The match ends at the first character outside the set: "--bars=2" gives "--bars". The
        // regex needs a name because the iterator keeps a pointer to it.
        const std::regex option(R"(--[a-z][a-z0-9-]*)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
             it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    }

    // The manual's command-line page as a reader sees its words: tags apart as the cells and
    // lines they make, entities decoded.
    std::string manualCommandLineText()
    {
        std::string text = std::regex_replace(
            test::readText(SLICEWRIGHT_SOURCE_DIR "/docs/manual/command-line.html"),
            std::regex("<[^>]*>"), " ");
        text = std::regex_replace(text, std::regex("&lt;"), "<");
        text = std::regex_replace(text, std::regex("&gt;"), ">");
        // The ampersand comes last: decoded first, an escaped "&amp;lt;" would turn into "&lt;"
        // and then into "<".
        return std::regex_replace(text, std::regex("&amp;"), "&");
    }

    // Every code sample of every manual page that runs the program: its options must exist.
    std::string manualProgramSamples()
    {
        namespace fs = std::filesystem;
        std::string samples;
        // [\s\S] also matches line breaks, which a dot does not, and the lazy repeat with \1 ends
        // a sample at the first closing tag of its own kind. Group 2 is the text between the tags.
        const std::regex code(R"(<(code|pre)>([\s\S]*?)</\1>)");
        for (const auto& entry : fs::directory_iterator(SLICEWRIGHT_SOURCE_DIR "/docs/manual")) {
            if (entry.path().extension() != ".html")
                continue;
            const std::string html = test::readText(entry.path().string());
            for (auto it = std::sregex_iterator(html.begin(), html.end(), code);
                 it != std::sregex_iterator(); ++it) {
                const std::string sample = (*it)[2].str();
                // rfind from position 0 tests the start of the sample alone. The newline added
                // keeps the end of one sample from running into the next.
                if (sample.find("slicewright") != std::string::npos || sample.rfind("--", 0) == 0)
                    samples += sample + "\n";
            }
        }
        return samples;
    }

    // Everything --help tells: the overview and each command's own help.
    std::string allHelp()
    {
        auto r = test::runSlicewright("--help");
        // ASSERT returns without a value, so it cannot stand in a function that returns a string.
        EXPECT_EQ(r.status, 0);
        std::string help = r.out;
        for (const cli::Command& c : cli::commands()) {
            r = test::runSlicewright(std::string(c.name) + " --help");
            EXPECT_EQ(r.status, 0) << c.name;
            help += r.out;
        }
        return help;
    }
} // namespace

TEST(ManPage, DocumentsEveryCommandAndOptionOfTheHelp)
{
    const std::string page = manPageText();
    // Stops on an empty page, which would otherwise fail once for each command and option.
    ASSERT_NE(page.find(".SH NAME"), std::string::npos) << "the man page source is missing";
    for (const cli::Command& c : cli::commands()) {
        EXPECT_NE(page.find(std::string(".SS \"slicewright ") + c.name), std::string::npos)
            << "the man page has no section for the command " << c.name;
    }
    for (const std::string& option : longOptions(allHelp()))
        EXPECT_NE(page.find(option), std::string::npos)
            << "--help names " << option << " but the man page does not";
}

TEST(ManPage, NamesNoOptionTheProgramLacks)
{
    const std::set<std::string> known = longOptions(allHelp());
    for (const std::string& option : longOptions(manPageText()))
        EXPECT_TRUE(known.count(option))
            << "the man page names " << option << ", which no --help mentions";
}

TEST(ManPage, AndManualNameEveryRegisteredFormat)
{
    // Joins wrapped lines as formatsPageText does for the manual, so both searches see a name of
    // several words alike.
    const std::string page = std::regex_replace(manPageText(), std::regex(R"(\s+)"), " ");
    const std::string manual = formatsPageText();
    ASSERT_NE(manual.find("SoundFont"), std::string::npos) << "the manual page is missing";
    for (const FileType& type : registeredFormats()) {
        for (const std::string word : { type.name, type.extension }) {
            EXPECT_NE(page.find(word), std::string::npos) << "the man page lacks " << word;
            EXPECT_NE(manual.find(word), std::string::npos)
                << "docs/manual/formats.html lacks " << word;
        }
    }
}

// The manual's command-line page, the man page and --help tell of the same commands and
// options.
TEST(ManualCommandLine, DocumentsEveryCommandAndOptionOfTheHelpAndTheManPage)
{
    const std::string manual = manualCommandLineText();
    ASSERT_NE(manual.find("The command line"), std::string::npos) << "the page is missing";
    for (const cli::Command& c : cli::commands()) {
        // The space marks the end of the name. It is there even when a tag follows directly, since
        // tags became spaces.
        EXPECT_NE(manual.find(std::string(c.name) + " "), std::string::npos)
            << "the manual's command line page does not name the command " << c.name;
    }
    std::set<std::string> documented = longOptions(allHelp());
    // merge moves over the names not yet present; duplicates stay behind in the temporary.
    documented.merge(longOptions(manPageText()));
    const std::set<std::string> named = longOptions(manual);
    for (const std::string& option : documented)
        EXPECT_TRUE(named.count(option))
            << "--help or the man page names " << option << " but the manual does not";
}

TEST(ManualCommandLine, NamesNoOptionTheProgramLacks)
{
    const std::set<std::string> known = longOptions(allHelp());
    std::set<std::string> named = longOptions(manualCommandLineText());
    named.merge(longOptions(manualProgramSamples()));
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(named.empty());
    for (const std::string& option : named)
        EXPECT_TRUE(known.count(option))
            << "the manual names " << option << ", which no --help mentions";
}

} // namespace sw
