#include "cli/Commands.h"
#include "export/BankFormats.h"
#include "export/SampleFormats.h"
#include "support/CliRunner.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace sw {

namespace {
    // The page as a reader sees its words: roff's escaped hyphens and font changes removed.
    std::string manPageText()
    {
        const std::string raw = test::readText(SLICEWRIGHT_SOURCE_DIR "/data/slicewright.1.in");
        std::string text = std::regex_replace(raw, std::regex(R"(\\f[BIRP])"), "");
        text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
        return std::regex_replace(text, std::regex(R"(\\~)"), " ");
    }

    // The manual's page of the files written, as its reader sees the words: without tags.
    std::string formatsPageText()
    {
        const std::string raw = test::readText(SLICEWRIGHT_SOURCE_DIR "/docs/manual/formats.html");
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
        const std::regex option(R"(--[a-z][a-z0-9-]*)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
             it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    }

    // Everything --help tells: the overview and each command's own help.
    std::string allHelp()
    {
        auto r = test::runSlicewright("--help");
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

} // namespace sw
