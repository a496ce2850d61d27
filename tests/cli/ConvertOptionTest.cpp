// --convert: the commands work on a 16-bit copy of a file the reader refuses, and without the
// option they refuse it as before, naming the option.
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

namespace sw {

using test::quote;
using test::runSlicewright;

TEST(CliConvert, RefusedFilesNeedTheOptionLosslessCopiesDoNot)
{
    test::ScratchDir dir;
    // 3000 bytes are 500 stereo frames of 6 bytes. As 16-bit frames of 4 bytes they become the
    // 2000 bytes of data that info must report below.
    test::Bytes raw;
    for (int i = 0; i < 3000; ++i)
        raw.push_back(static_cast<std::uint8_t>(i * 7));
    const std::string s24 = dir.file("s24.wav");
    test::writeBytes(s24, test::buildWav({ .channels = 2, .bits = 24, .rawData = raw }));
    // The samples are already 16-bit and only the header is of the extensible kind, so a copy
    // loses nothing and no option is needed.
    const std::string ext = dir.file("ext.wav");
    test::writeBytes(ext,
        test::buildWav({ .formatTag = 0xFFFE,
            .fmtExtension = test::extensibleFmt(16, 1),
            .samples = test::testSignal(500, 2) }));

    // Without the option the command must fail, name the option in its message and leave standard
    // output empty.
    auto r = runSlicewright("slice " + quote(s24));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
        "File type is unrecognised; Must be 16bit uncompressed format (24-bit WAV: add --convert "
        "to work on a 16-bit copy)\n");
    EXPECT_TRUE(r.out.empty());

    const std::string out = dir.file("out.wav");
    r = runSlicewright("process " + quote(s24) + " --convert -o " + quote(out) + " --invert");
    EXPECT_EQ(r.status, 0) << r.err;
    // The note goes to standard error even on success, which keeps standard output clean for
    // results such as JSON.
    EXPECT_EQ(r.err, "16-bit copy of 24-bit WAV\n");
    r = runSlicewright("info " + quote(out) + " --json");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"bits\":16,\"dataLength\":2000"), std::string::npos) << r.out;

    r = runSlicewright("slice " + quote(ext) + " --json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Lossless 16-bit copy of 16-bit WAV (extensible)\n");
    EXPECT_NE(r.out.find("\"convertedFrom\":\"16-bit WAV (extensible)\",\"clipped\":0"),
        std::string::npos)
        << r.out;
    // Info judges the file as it is, so it exits with 1 although slice has just accepted the same
    // file, and says how it can still be opened.
    r = runSlicewright("info " + quote(ext));
    EXPECT_EQ(r.status, 1) << "the accept test still refuses it";
    EXPECT_NE(r.out.find("opens as a lossless 16-bit copy"), std::string::npos) << r.out;
}

} // namespace sw
