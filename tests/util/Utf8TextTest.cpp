/*
 * Runs one table of strings through the UTF-8 check, the repair and the printable form. Each case
 * states all three results, and the repaired text must itself pass the check.
 */
#include "util/Utf8Text.h"

#include <gtest/gtest.h>

namespace sw {

TEST(Utf8Text, ValidatesReplacesAndPrints)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::string replaced; // toValidUtf8
        std::string printed; // printableName
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // One U+FFFD stands for each rejected byte, not for each bad sequence: ED A0 80 gives three.
    // The printed form escapes such bytes too, and also control characters and the backslash,
    // although those are valid UTF-8. The literal after \xFF is split because b would otherwise be
    // read as another hex digit.
    const Case cases[] = {
        { "plain", "loop 1.wav", true, "loop 1.wav", "loop 1.wav" },
        { "two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", true,
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5" },
        { "stray byte",
            "a\xFF"
            "b",
            false, "a" + fffd + "b", "a\\xffb" },
        { "overlong slash", "\xC0\xAF", false, fffd + fffd, "\\xc0\\xaf" },
        { "surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd, "\\xed\\xa0\\x80" },
        { "past U+10FFFF", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd,
            "\\xf4\\x90\\x80\\x80" },
        { "cut-off sequence", "x\xE2\x82", false, "x" + fffd + fffd, "x\\xe2\\x82" },
        { "control characters", "a\nb\r\tc\x1b[0m\x7F\\", true, "a\nb\r\tc\x1b[0m\x7F\\",
            "a\\nb\\r\\tc\\x1b[0m\\x7f\\\\" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
        EXPECT_EQ(toValidUtf8(c.text), c.replaced);
        EXPECT_TRUE(isValidUtf8(toValidUtf8(c.text)));
        EXPECT_EQ(printableName(c.text), c.printed);
    }
}

} // namespace sw
