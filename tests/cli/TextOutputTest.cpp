// Names that the text formats cannot hold as they are, through every command output that
// carries them: escaped where the format has a way, refused before anything is written where
// it has none.
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"
#include "util/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw {

using test::quote;
using test::runSlicewright;

// Runs the command line program on awkward file names and checks its exit status, both output
// streams and the output folder. A short loop is written to a scratch folder and copied under a
// name holding a byte that UTF-8 never uses. Each table row gives one command with the status and
// texts it must yield, and a single loop runs the rows in turn against the same files.
TEST(TextOutput, HostileNamesAreEscapedOrRefused)
{
    test::ScratchDir dir;
    const std::string loop = dir.file("loop.wav");
    test::writeBytes(loop,
        test::buildWav({ .channels = 1, .rate = 22050, .samples = test::testSignal(22050, 1) }));
    // The literal is split because a hex escape takes in every hex digit that follows it: unsplit,
    // the "a" of "ame" would be read as part of the number.
    const std::string notUtf8 = dir.file("n\xFF"
                                         "ame.wav");
    std::filesystem::copy_file(loop, notUtf8);
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string stdoutHas;
        std::string stderrHas;
    };
    const Case cases[] = {
        { "a file name that is not UTF-8 in JSON", "info " + quote(notUtf8) + " --json", 0,
            "\"fileBytes\":\"", "" },
        { "the same through slice", "slice " + quote(notUtf8) + " --json", 0, "\"fileBytes\":\"",
            "" },
        { "an SFZ folder name with a line break",
            "export " + quote(loop) + " --bank " + quote(out + "/k\nx.sfz"), 1, "",
            "cannot name a sample folder holding a line break or another control character: "
            "k\\nx" },
        { "a Hydrogen kit name that is not UTF-8",
            "export " + quote(loop) + " --bank " + quote(out + "/k\xFE.h2drumkit"), 1, "",
            "A Hydrogen kit names its samples in UTF-8 text; this name is not: k\\xfe" },
        { "a point file name with a terminal escape",
            "slice " + quote(loop) + " --points " + quote(out + "/p\x1b[31m.voz"), 1, "",
            "p\\x1b[31m.voz: No such file or directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runSlicewright(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        EXPECT_TRUE(isValidUtf8(r.out)) << r.out;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no escape reaches the terminal";
    }
    // The input files sit beside this folder, not in it, so an entry here can only come from a
    // command. One check after the loop covers all the rows.
    EXPECT_TRUE(std::filesystem::is_empty(out)) << "a refused output writes nothing";
}

} // namespace sw
