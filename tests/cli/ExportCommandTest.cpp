/*
 * Runs the export command on a freshly written demo loop and checks exit status, printed text and
 * the files left on disk. Written samples are loaded back through the document loader, so they are
 * compared as sample data and not as whole files. The list of names on standard output links the
 * two halves: tests read the paths from it, in printed order, and join or compare the data behind
 * them. A Demo object gives a test its own scratch folder, the source loop and that loop's sample
 * bytes. Banks, MIDI files and point files are checked by raw bytes, size or existence instead.
 */
#include "document/DemoLoop.h"
#include "document/SampleLoader.h"
#include "document/WaveProbe.h"
#include "support/CliRunner.h"
#include "support/TextHelpers.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace sw {

using test::lines;
using test::quote;
using test::runSlicewright;

namespace {
    // Probes a wave file, loads it into a temporary document and copies the first dataLength()
    // bytes of its buffer. Headers are left out, which lets a WAV and an AIFF with the same sound
    // compare equal.
    test::Bytes pcmOf(const std::string& path)
    {
        const ProbeResult probe = probeWaveFile(path);
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns one. After a refused probe the load therefore still runs, and the failure
        // message names the file.
        EXPECT_EQ(probe.code, ProbeResult::Accepted) << path;
        SampleDocument doc;
        loadDocument(doc, path, false, true);
        return test::Bytes(doc.buffer.data(), doc.buffer.data() + doc.dataLength());
    }

    // The active points that `slice` reports for a file at the default sensitivity: locators
    // placed on them stay where they are when they are snapped.
    std::vector<std::uint32_t> activePoints(const std::string& path)
    {
        // The locators these points are used for must match what export finds, so the slice run
        // takes no analysis options, just as the exports that use them leave the sensitivity
        // alone.
        const auto r = runSlicewright("slice " + quote(path) + " --json");
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::uint32_t> out;
        const auto from = r.out.find("\"active\":[");
        // The searched key is 10 characters long, so the list starts at from + 10 and runs up to
        // the bracket that closes it. With the key at 50 and the bracket at 75, the 15 characters
        // from 60 on are taken.
        std::istringstream in(r.out.substr(from + 10, r.out.find(']', from) - from - 10));
        // The text "0,512,2048" gives three numbers. An empty list gives no pass through the loop
        // and so an empty vector.
        for (std::string n; std::getline(in, n, ',');)
            out.push_back(static_cast<std::uint32_t>(std::stoul(n)));
        return out;
    }

    // The source loop and its sample bytes, made anew for a test. The order of the members
    // matters: path is built from dir, and the constructor body needs both, so dir must stay
    // first.
    struct Demo {
        test::ScratchDir dir;
        std::string path = dir.file("demo.wav");
        test::Bytes pcm;
        Demo()
        {
            writeDemoLoop(path, 2);
            // Read back from the file and not taken from the generator, so that expected and
            // exported data go through the same loader.
            pcm = pcmOf(path);
        }
        // The half-open span from..to of the loop, in bytes and not in frames: range(4, 12) is 8
        // bytes, two 16-bit stereo frames. Nothing is clamped, so the caller must keep from <= to
        // <= pcm.size().
        test::Bytes range(std::size_t from, std::size_t to) const
        {
            return test::Bytes(
                pcm.begin() + static_cast<long>(from), pcm.begin() + static_cast<long>(to));
        }
    };
} // namespace

// A read-only file is replaced only with --force, and stays read-only.
TEST(ExportCommand, ReadOnlyTargetsNeedForce)
{
    const Demo demo;
    const std::string locked = demo.dir.file("locked.wav");
    // Three bytes that are no wave file, so any write to the target shows up in the comparison
    // after the refused export.
    test::writeBytes(locked, { 'o', 'l', 'd' });
    ::chmod(locked.c_str(), 0444);
    auto r = runSlicewright("export " + quote(demo.path) + " --sample " + quote(locked));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(locked + ": the file is read-only"), std::string::npos) << r.err;
    // The refusal has to come before the target is opened for writing; a truncated file would fail
    // here even with the right message and status.
    EXPECT_EQ(test::readBytes(locked), (test::Bytes { 'o', 'l', 'd' }));
    r = runSlicewright("export --force " + quote(demo.path) + " --sample " + quote(locked));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pcmOf(locked), demo.pcm);
    struct stat st { };
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    // The mask drops the file type bits, which stat returns in the same field: 0100444 & 0777 is
    // 0444. Replacing the file with a new one of default permissions would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// The three exports of the demo loop, as Save As, Save Region and Save Segments In Loop.
TEST(ExportCommand, WritesSampleRegionAndSegmentsOfTheDemo)
{
    const Demo demo;
    const std::string sample = demo.dir.file("out.aif");
    const std::string region = demo.dir.file("region.wav");
    const std::string segments = demo.dir.file("seg.wav");
    const auto active = activePoints(demo.path);
    // Point 5 is read below, so six points are needed. The check must stop the test, since a
    // shorter list would be indexed past its end.
    ASSERT_GE(active.size(), 6u);
    // Both locators are active points and so survive snapping unchanged, which lets the test use
    // the same numbers as exact byte offsets. Starting at point 1 puts the left edge after the
    // first point.
    const std::uint32_t left = active[1];
    const std::uint32_t right = active[5];
    // Smoothing is off because it lengthens the segment files, and the joined data could then not
    // equal the source bytes.
    const auto r = runSlicewright("export " + quote(demo.path) + " --left " + std::to_string(left)
        + " --right " + std::to_string(right) + " --no-smooth --sample " + quote(sample)
        + " --region " + quote(region) + " --segments " + quote(segments));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto written = lines(r.out);
    // The sample, the region and at least one segment. The names are printed in that order, which
    // the indexes below rely on.
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[0], sample);
    EXPECT_EQ(written[1], region);

    EXPECT_EQ(probeWaveFile(sample).kind, FileKind::Aiff);
    // The locators do not trim --sample: it holds the whole loop, while --region holds just left
    // to right. AIFF stores its samples high byte first, so equality also needs the loader to
    // bring both file kinds to one byte order.
    EXPECT_EQ(pcmOf(sample), demo.pcm);
    EXPECT_EQ(pcmOf(region), demo.range(left, right));
    // The segments together: the region without its last frame.
    test::Bytes joined;
    // The first two names are the sample and the region. The rest must be in time order, since
    // they are joined as printed.
    for (std::size_t i = 2; i < written.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the number added to the name is left open.
        EXPECT_EQ(written[i].rfind(demo.dir.file("seg"), 0), 0u) << written[i];
        const test::Bytes d = pcmOf(written[i]);
        joined.insert(joined.end(), d.begin(), d.end());
    }
    // A stereo 16-bit frame is 4 bytes. With left at 1000 and right at 9000 the segments must
    // cover 1000 to 8996 without a gap or an overlap.
    EXPECT_EQ(joined, demo.range(left, right - 4));
}

// Split mode writes each channel's segments as mono L and R files: joined, the left channel
// of the region up to 4 bytes before its end, the right channel up to 2 bytes before it.
TEST(ExportCommand, SplitModeWritesEachChannel)
{
    const Demo demo;
    const auto r = runSlicewright("export " + quote(demo.path) + " --split --no-smooth --segments "
        + quote(demo.dir.file("sp.aif")));
    ASSERT_EQ(r.status, 0) << r.err;
    std::array<test::Bytes, 2> joined;
    for (const std::string& file : lines(r.out)) {
        // The channel letter stands just before the four-character extension: in a name ending in
        // "L.aif" the fifth character from the end is L.
        const char letter = file[file.size() - 5];
        // Stops the test on any other letter, because the index below would file it under the left
        // channel.
        ASSERT_TRUE(letter == 'L' || letter == 'R') << file;
        EXPECT_EQ(probeWaveFile(file).format.channels, 1);
        const test::Bytes d = pcmOf(file);
        // The comparison gives 0 for L and 1 for R. Segments of one channel must be printed in
        // time order, but how the two channels are interleaved makes no difference.
        joined[letter == 'R'].insert(joined[letter == 'R'].end(), d.begin(), d.end());
    }
    const std::size_t end = demo.pcm.size();
    for (const int channel : { 0, 1 }) {
        test::Bytes expected;
        // Takes one 2-byte sample out of each 4-byte frame, starting at byte 0 for the left
        // channel and byte 2 for the right. With 16 bytes of data the left takes offsets 0, 4 and
        // 8 and the right 2, 6 and 10, so both stop before the last frame.
        for (std::size_t at = 2 * channel; at + 4 <= end - 2 + 2 * channel; at += 4)
            expected.insert(expected.end(), demo.pcm.begin() + static_cast<long>(at),
                demo.pcm.begin() + static_cast<long>(at + 2));
        EXPECT_EQ(joined[channel], expected) << channel;
    }
}

// Exports smoothed segments and a point file in one run. Exact bytes cannot be compared once
// smoothing is on, so the test checks the total length instead.
TEST(ExportCommand, SmoothingAndPointFile)
{
    const Demo demo;
    const std::string segments = demo.dir.file("soft.wav");
    const std::string points = demo.dir.file("p.voz");
    const auto r = runSlicewright("export " + quote(demo.path) + " --left 0 --right 40000"
        + " --smooth-level 30 --segments " + quote(segments) + " --save-points " + quote(points));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto written = lines(r.out);
    // At least one segment, then the point file. The loop below needs the point file to be last.
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.back(), points);
    EXPECT_EQ(std::filesystem::file_size(points), 98320u);
    // Smoothed files are longer than their spans: together more than the region.
    std::uintmax_t total = 0;
    // Stops before the last name, since the point file is not a wave file and pcmOf would report
    // it as a failure.
    for (std::size_t i = 0; i + 1 < written.size(); ++i)
        total += pcmOf(written[i]).size();
    // Unsmoothed segments leave out the last 4-byte frame, so the span of 40000 bytes would give
    // 39996. The total must be greater than that, not equal.
    EXPECT_GT(total, 40000u - 4u);
}

// Runs a table of export command lines against one demo loop, comparing status and the complete
// error text, then looks at which files exist. The cases share a folder and run in order, so an
// output name used by one case is visible to the later ones and to the checks at the end.
TEST(ExportCommand, BadArgumentsAndFailures)
{
    const Demo demo;
    const std::string existing = demo.dir.file("keep.wav");
    // No case names this file. Its bytes are compared at the end to show that the runs leave a
    // neighbouring file alone.
    test::writeBytes(existing, { 'k', 'e', 'e', 'p' });
    // A folder with a valid output name passes the extension check, so the export gets as far as
    // opening it and fails there.
    std::filesystem::create_directory(demo.dir.file("folder.wav"));
    // The system's reason follows the program's own message.
    const auto missing = [&](const std::string& name) {
        // The folder "none" is not created by the test, so opening a file in it fails. The text
        // ends in a line break because it closes the expected error output.
        return "Cannot create " + demo.dir.file("none/" + name) + ": No such file or directory\n";
    };
    // Status 2 marks arguments refused as such, 1 an export that failed, and 0 a success that may
    // still print a warning. Cases with a bare name such as x.wav, which lies outside the scratch
    // folder, all expect status 2; a case that can get as far as writing should build its name
    // with demo.dir.file.
    const struct {
        // Appended after the input file as shell text, so a path in it must already be quoted.
        std::string args;
        int status;
        // Compared in full, line break included, so one extra warning fails the case.
        std::string err;
    } cases[] = {
        { "--segments x.mp3", 2, "--segments needs a file name ending in .wav or .aif\n" },
        { "--interval 3 --segments x.wav", 2, "--interval must be even\n" },
        { "", 2,
            "Nothing to export: give --sample, --region, --segments, --sliced, --midi, --bank or "
            "--save-points\n" },
        { "--sliced x.flac", 2, "--sliced needs a file name ending in .wav or .aif\n" },
        { "--whole --region x.wav", 2, "--whole goes with --sliced\n" },
        { "--with-keys --sliced x.wav", 2, "--with-keys goes with --segments\n" },
        { "--markers --points x.voz --region x.wav", 2,
            "--markers and --points cannot be used together\n" },
        { "--markers --grid 8ths --region x.wav", 2,
            "--markers and --grid cannot be used together\n" },
        { "--markers --region " + quote(demo.dir.file("nomarkers.wav")), 1,
            demo.path + ": the file has no slice markers\n" },
        { "--bank " + quote(demo.dir.file("x.DLS")), 1,
            "DLS does not support stereo samples at this time! Conver sample to mono or select "
            "individual channels.\n" },
        { "--midi-format 2 --midi x.mid", 2, "--midi-format must be a whole number from 0 to 1\n" },
        { "--base-note 127 --bank " + quote(demo.dir.file("hi.sf2")), 1,
            "WARNING! -  Samples exceed available notes\n" },
        { "--base-note 127 --midi " + quote(demo.dir.file("hi.mid")), 1,
            "WARNING! -  Samples exceed available notes\n" },
        { "--bank " + quote(demo.dir.file("none/x.sf2")), 1,
            "Error saving SoundFont file; May be insufficent disk space or file may be open "
                + missing("x.sf2") },
        { "--midi " + quote(demo.dir.file("none/x.mid")), 1,
            "Error saving midi file; May be insufficent disk space or file of same name may be "
            "open "
                + missing("x.mid") },
        // Wave files need no notes: the warning is only a note.
        { "--base-note 127 --segments " + quote(demo.dir.file("hi.wav")), 0,
            "WARNING! -  Samples exceed available notes\n" },
        { "--sample " + quote(demo.dir.file("none/x.wav")), 1,
            "Error saving file! A file of that name may be open in another program, or its read "
            "only file attribute set. Give another output name, or add --force to replace a "
            "read-only file. "
                + missing("x.wav") },
        // Checked with the others before any is written: the region is not written either.
        { "--region " + quote(demo.dir.file("first.wav")) + " --sliced "
                + quote(demo.dir.file("none/x.wav")),
            1,
            "Error saving file! A file of that name may be open in another program, or its read "
            "only file attribute set. Give another output name, or add --force to replace a "
            "read-only file. "
                + missing("x.wav") },
        { "--region " + quote(demo.dir.file("folder.wav")), 1,
            "Error saving file! A file of that name may be open in another program, or its read "
            "only file attribute set. Give another output name, or add --force to replace a "
            "read-only file. Cannot write "
                + demo.dir.file("folder.wav") + ": Is a directory\n" },
        { "--segments " + quote(demo.dir.file("none/x.wav")), 1,
            "Error saving files! Files of may be open in another program, or their read only "
            "file attributes set. Give another output name, or add --force to replace a read-only "
            "file. "
                + missing("x01.wav") },
        { "--bank " + quote(demo.dir.file("kit.xyz")), 2,
            "--bank needs a file name ending in .sf2, .dls, .gig, .pbf, .sfz or .h2drumkit\n" },
        { "--midi " + quote(demo.dir.file("t.midi")), 2,
            "--midi needs a file name ending in .mid\n" },
        { "--bank " + quote(demo.dir.file("kit.sf2")) + " --song "
                + quote(demo.dir.file("s.h2song")),
            2, "--song goes with --bank OUT.h2drumkit, the kit it plays\n" },
        { "--song " + quote(demo.dir.file("s.h2song")), 2,
            "--song goes with --bank OUT.h2drumkit, the kit it plays\n" },
        { "--bank " + quote(demo.dir.file("kit.H2Drumkit")) + " --song "
                + quote(demo.dir.file("s.song")),
            2, "--song needs a file name ending in .h2song\n" },
    };
    for (const auto& c : cases) {
        // Names the failing arguments, since all cases share the checks below. These are EXPECTs,
        // so one bad case does not hide the rest.
        SCOPED_TRACE(c.args);
        const auto r = runSlicewright("export " + quote(demo.path) + " " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
    // The counterpart of the segments case with status 0: the same warning that stops a bank or a
    // MIDI file lets the wave files be written.
    EXPECT_TRUE(std::filesystem::exists(demo.dir.file("hi01.wav")));
    EXPECT_FALSE(std::filesystem::exists(demo.dir.file("hi.sf2")));
    EXPECT_FALSE(std::filesystem::exists(demo.dir.file("x.DLS")));
    EXPECT_FALSE(std::filesystem::exists(demo.dir.file("hi.mid")));
    // This region was valid by itself. Its absence shows that a bad second output stops the run
    // before the first is written.
    EXPECT_FALSE(std::filesystem::exists(demo.dir.file("first.wav")));
    EXPECT_EQ(test::readBytes(existing), (test::Bytes { 'k', 'e', 'e', 'p' }));
}

// The output types of the usage come from the formats the saves know.
TEST(ExportCommand, UsageNamesEveryOutputType)
{
    const auto r = runSlicewright("export");
    EXPECT_EQ(r.status, 2);
    // The complete text on standard error, so a new option or output type has to be added here
    // too. Adjacent literals are joined as they stand, which makes the space at the end of a piece
    // part of the text.
    EXPECT_EQ(r.err,
        "Usage: slicewright export FILE [analysis options] [keymap options] [--sample "
        "OUT.wav|.aif] [--region OUT.wav|.aif] [--segments OUT.wav|.aif [--with-keys]] "
        "[--sliced OUT.wav|.aif [--whole]] [--midi OUT.mid [--midi-format 0|1] "
        "[--filter-enable]] [--bank OUT.sf2|.dls|.gig|.pbf|.sfz|.h2drumkit [--song OUT.h2song] "
        "[--no-choke]] [--save-points OUT.voz] [--bits 16|24|32f]\n");
}

// A template and a bank per channel in split mode; without bars and beats the template
// takes one bar, as the answer Yes to the tempo question gives: the 4-second demo is then
// one bar at 60 BPM.
TEST(ExportCommand, WritesTemplatesAndBanksPerChannel)
{
    const Demo demo;
    const std::string midi = demo.dir.file("t.mid");
    const std::string bank = demo.dir.file("b.sf2");
    // The names given carry no channel letter; split mode adds L or R before the extension, so
    // t.mid itself is not in the expected list.
    const auto r = runSlicewright("export " + quote(demo.path) + " --split --bars 0 --beats 0 "
        + "--midi " + quote(midi) + " --midi-format 1 --bank " + quote(bank));
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared as a whole list: templates come before banks, left before right, and no further
    // file is reported.
    EXPECT_EQ(lines(r.out),
        (std::vector<std::string> { demo.dir.file("tL.mid"), demo.dir.file("tR.mid"),
            demo.dir.file("bL.sf2"), demo.dir.file("bR.sf2") }));
    for (const char* name : { "tL.mid", "tR.mid" }) {
        const test::Bytes t = test::readBytes(demo.dir.file(name));
        // Bytes up to offset 51 are read below, so a shorter file must end the test here.
        ASSERT_GT(t.size(), 52u) << name;
        // In a standard MIDI file the format number is at bytes 8 and 9, high byte first; 0, 1 is
        // the format 1 asked for.
        EXPECT_EQ(test::Bytes(t.begin() + 8, t.begin() + 10), (test::Bytes { 0, 1 })) << name;
        // A delta time of 0, then the tempo event FF 51 03 with 0x0F4240, which is 1000000
        // microseconds per beat or 60 BPM. The file and track headers take 22 bytes, so offset 45
        // holds only while the events before the tempo take 23 bytes.
        EXPECT_EQ(test::Bytes(t.begin() + 45, t.begin() + 52),
            (test::Bytes { 0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40 }))
            << name;
    }
    for (const char* name : { "bL.sf2", "bR.sf2" }) {
        const test::Bytes b = test::readBytes(demo.dir.file(name));
        ASSERT_GT(b.size(), 12u) << name;
        // A SoundFont is a RIFF file: four bytes of tag and four of size come before the form type
        // at offset 8.
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "sfbk") << name;
    }
}

} // namespace sw

namespace sw {

// The other bank formats by extension: GigaSampler succeeds without a word about the vendor
// library, which no system but Windows has; DLS writes a file per channel in split mode, and a
// Pinnacle bank follows the segment files it refers to by full path.
TEST(ExportCommand, WritesDlsGigaSamplerAndPinnacleBanks)
{
    const Demo demo;
    auto r
        = runSlicewright("export " + quote(demo.path) + " --bank " + quote(demo.dir.file("k.gig")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, demo.dir.file("k.gig") + "\n");
    // An empty error output is required as well as status 0, so a mere note would fail the test.
    EXPECT_EQ(r.err, "");

    // DLS refuses stereo samples, so this export depends on --split, which makes a mono bank per
    // channel.
    r = runSlicewright(
        "export " + quote(demo.path) + " --split --bank " + quote(demo.dir.file("k.dls")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out),
        (std::vector<std::string> { demo.dir.file("kL.dls"), demo.dir.file("kR.dls") }));
    EXPECT_EQ(r.err, "");

    r = runSlicewright("export " + quote(demo.path) + " --bank " + quote(demo.dir.file("k.pbf")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    // One segment gives a left and a right file, and the bank's own name comes after them.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.back(), demo.dir.file("k.pbf"));
    const test::Bytes bank = test::readBytes(demo.dir.file("k.pbf"));
    // Keeps the fixed header offsets read below, up to byte 172, inside the file.
    ASSERT_GT(bank.size(), 264u);
    EXPECT_EQ(std::string(bank.begin(), bank.begin() + 8), "Pinnacle");
    // Every segment file of both channels, left and right of each segment in turn.
    const std::size_t files = bank[168] | bank[169] << 8;
    EXPECT_EQ(files, out.size() - 1);
    // Offset of the first file record, read as three bytes, low byte first.
    std::size_t at = bank[170] | bank[171] << 8 | bank[172] << 16;
    for (std::size_t f = 0; f < files && at + 16 < bank.size(); ++f) {
        const std::size_t size = bank[at] | bank[at + 1] << 8;
        // The path starts 16 bytes into the record and leaves out the record's last byte: a record
        // of 40 bytes holds a path of 23.
        const std::string path(bank.begin() + static_cast<long>(at + 16),
            bank.begin() + static_cast<long>(at + size - 1));
        const std::size_t segment = f / 2;
        // The bank alternates left and right, while the program prints all left files before the
        // right ones. With 3 segments, record 3 is the right file of segment 1 and is found at
        // printed index 3 + 1 = 4.
        const std::size_t printed = f % 2 == 0 ? segment : (out.size() - 1) / 2 + segment;
        EXPECT_EQ(path, std::filesystem::absolute(out[printed]).string());
        // Records differ in length with their paths, so the next one is found by adding this one's
        // size.
        at += size;
    }
}

} // namespace sw
