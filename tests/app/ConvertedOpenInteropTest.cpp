// Files that sox writes in formats the reader refuses, opened in the window: each asks its
// question (unless the copy keeps every sample) and opens as a 16-bit copy of the same
// length, or is refused with its reason.
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw {

namespace {
    class ConvertedOpenInterop : public WindowFixture {
    protected:
        // The base set-up runs first, as the fixture needs it even for a skipped test. A skip in
        // SetUp() keeps the test body from running.
        void SetUp() override
        {
            WindowFixture::SetUp();
            if (!test::haveTool("sox"))
                GTEST_SKIP() << "sox is not installed";
        }
    };
} // namespace

TEST_F(ConvertedOpenInterop, EachFormatAsksAndOpensOrIsRefused)
{
    const struct {
        const char* name;
        const char* soxOptions;
        const char* message; // the question, or the refusal; empty when nothing is asked
        bool opens;
        const char* status = ""; // the status bar's note of the copy
    } cases[] = {
        { "s16.flac", "-b 16", "", true, "16-bit copy of 16-bit FLAC" },
        { "s24.wav", "-b 24",
            "This file is 24-bit WAV. Slicewright works on 16-bit samples. Open a 16-bit copy?",
            true, "16-bit copy of 24-bit WAV" },
        { "f32.wav", "-b 32 -e float",
            "This file is 32-bit float WAV. Slicewright works on 16-bit samples. Open a 16-bit "
            "copy?",
            true, "16-bit copy of 32-bit float WAV" },
        { "s24.flac", "-b 24",
            "This file is 24-bit FLAC. Slicewright works on 16-bit samples. Open a 16-bit copy?",
            true, "16-bit copy of 24-bit FLAC" },
        { "six.wav", "-b 16 -c 6",
            "This file has 6 channels;\r\nSlicewright works on mono and stereo samples.", false },
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        int status = 0;
        test::runCommand(std::string("sox -n -r 48000 -c 2 ") + c.soxOptions + " '" + path
                + "' synth 0.5 sine 220-880 gain -3 2>&1",
            &status);
        ASSERT_EQ(status, 0) << c.name;
        const auto size = std::filesystem::file_size(path);
        window().document().modified = false;
        prompt.clear();
        open(path);
        if (*c.message == '\0') {
            EXPECT_TRUE(prompt.empty()) << c.name << ": " << prompt.last().text;
        } else {
            ASSERT_EQ(prompt.entries().size(), 1u) << c.name;
            EXPECT_EQ(prompt.last().text, c.message) << c.name;
        }
        const SampleDocument& doc = window().document();
        if (c.opens) {
            EXPECT_EQ(window().statusText(0).toStdString(), c.status) << c.name;
            ASSERT_TRUE(doc.documentPresent) << c.name;
            EXPECT_EQ(doc.format.sampleRate, 48000u);
            EXPECT_EQ(doc.dataLength(), 24000u * 4) << c.name;
            EXPECT_TRUE(doc.modified);
            EXPECT_NE(doc.fileName.find("-16bit.wav"), std::string::npos);
        }
        EXPECT_EQ(std::filesystem::file_size(path), size) << "the original stays as it was";
    }

    // The note of the last copy goes with it when a file of the program's own form opens.
    window().document().modified = false;
    open(writeWav("plain.wav", 2, 1000));
    ASSERT_TRUE(window().document().documentPresent);
    EXPECT_EQ(window().statusText(0), "");
}

} // namespace sw
