/*
 * Checks the prompt that stands in for a user, and the folding of messages to one line. Questions
 * and errors go into one list of entries in call order, while answers are taken from a script.
 */
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace sw {

TEST(RecordingPrompt, RecordsAndAnswersFromTheScript)
{
    RecordingPrompt prompt;
    prompt.script(UserPrompt::Answer::No);
    EXPECT_FALSE(prompt.yesNo(UserPrompt::Icon::Warning, "Reload?", "Caption"));
    // The single scripted No was used up by the first question.
    EXPECT_TRUE(prompt.yesNo(UserPrompt::Icon::Question, "Again?")); // empty script: Yes
    prompt.error("Broken");
    ASSERT_EQ(prompt.entries().size(), 3u);
    EXPECT_EQ(prompt.entries()[0].caption, "Caption");
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::Ok);
}

TEST(RecordingPrompt, FoldsLineBreaksForOneLineMessages)
{
    // The run of two line breaks becomes one space, not two.
    EXPECT_EQ(foldLineBreaks(
                  "Unable to load file;\r\n\r\nFile is corrupted or is in an unrecognised format."),
        "Unable to load file; File is corrupted or is in an unrecognised format.");
    EXPECT_EQ(foldLineBreaks("File type is unrecognised;\r\nMust be 16bit uncompressed format"),
        "File type is unrecognised; Must be 16bit uncompressed format");
    EXPECT_EQ(foldLineBreaks("plain"), "plain");
}

} // namespace sw
