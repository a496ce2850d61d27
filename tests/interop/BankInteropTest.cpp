/*
 * Exports banks and MIDI templates, then hands them to outside programs: FluidSynth renders a
 * template through its bank, sf2dump lists the bank, and mido reads the template. Two tests drive
 * the command line tool and compare the rendered sound with the source by windowed correlation;
 * the other two save through ExportRun and compare what the programs print with the expected keys,
 * links and notes. Bank and template both have to be on disk before a render. Where a program is
 * not installed, the tests that need it are skipped.
 */
#include "export/BankSaveWorker.h"
#include "export/SoundFontBank.h"
#include "export/TemplateSaveWorker.h"
#include "interop/RenderMatch.h"
#include "support/CliRunner.h"
#include "support/ExportFixture.h"
#include "support/ExportRun.h"
#include "support/ScratchDir.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>

namespace sw {

using test::quote;

namespace {
    // mido is a module and not a program, so it is looked for by importing it and printing the
    // exit status; a failed import adds its own text and another number, and the comparison with
    // "0\n" fails. The interpreter path is the one midoRead uses.
    bool haveTools()
    {
        return test::haveTool("fluidsynth") && test::haveTool("sf2dump")
            && test::runCommand("/usr/bin/python3 -c 'import mido' 2>&1; echo $?") == "0\n";
    }

    // A failed ASSERT leaves this helper but not the test that called it, which runs on to its
    // next step. The same goes for the next two helpers.
    void writeBank(test::ExportRun& r, const std::string& path)
    {
        r.saveBank(SoundFontBank(), path);
        ASSERT_FALSE(r.failed) << path;
    }

    void writeTemplate(
        test::ExportRun& r, const std::string& path, TemplateSaveWorker::Options options)
    {
        r.saveTemplate(path, options);
        ASSERT_FALSE(r.failed) << path;
    }

    // Renders the template through the bank as raw stereo at 44100 Hz, 16-bit or (sampleFormat
    // "float") 32-bit float; FluidSynth must have nothing to complain about.
    void renderWithFluidSynth(const std::string& bank, const std::string& midi,
        const std::string& raw, const std::string& sampleFormat = "s16")
    {
        int status = 0;
        // Reverb and chorus are switched off (-R 0 -C 0), because their added sound would not be
        // in the source and would lower the correlation. The log takes in the error output, which
        // the checks below search.
        const std::string log
            = test::runCommand("fluidsynth -ni -R 0 -C 0 -g 1 -r 44100 -T raw -O " + sampleFormat
                    + " -F " + quote(raw) + " " + quote(bank) + " " + quote(midi) + " 2>&1",
                &status);
        ASSERT_EQ(status, 0) << log;
        // FluidSynth always looks for a drum kit (bank 128) for MIDI channel 10; a bank of
        // one preset has none, which says nothing about the bank itself.
        const std::string problems = std::regex_replace(log,
            std::regex("fluidsynth: warning: No preset found on channel 9 \\[bank=128 prog=0\\]"),
            "");
        EXPECT_FALSE(std::regex_search(problems, std::regex("warning|error", std::regex::icase)))
            << log;
    }

} // namespace

// The headless export of the demo loop gives a bank and a template that FluidSynth plays back
// as the loop: without smoothing, every channel of the render correlates with the loop by at
// least 0.98 (see windowedCorrelation). FluidSynth reports no problem with the bank.
TEST(BankInterop, FluidSynthRendersTheTemplateThroughTheBankAsTheLoop)
{
    if (!haveTools())
        GTEST_SKIP() << "fluidsynth, gigtools or python3-mido is not installed";
    for (const int channels : { 1, 2 }) {
        SCOPED_TRACE(channels == 1 ? "mono" : "linked stereo");
        test::ScratchDir dir;
        const std::string loop = dir.file("loop.wav");
        auto r = test::runSlicewright("demo " + quote(loop) + (channels == 1 ? " --mono" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bank = dir.file("loop.sf2");
        const std::string midi = dir.file("loop.mid");
        r = test::runSlicewright("export " + quote(loop) + " --bars 2 --no-smooth --bank "
            + quote(bank) + " --midi " + quote(midi));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, bank + "\n" + midi + "\n");

        const std::string raw = dir.file("render.raw");
        renderWithFluidSynth(bank, midi, raw);

        const test::Bytes pcm = test::readBack(loop).data;
        const test::Bytes render = test::readBytes(raw);
        // The render has two channels even for the mono loop, whose one channel must then appear
        // on both sides.
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GE(
                test::windowedCorrelation(test::channelOf(pcm, channels, channels == 1 ? 0 : c),
                    test::channelOf(render, 2, c), 2048),
                0.98);
        }
    }
}

namespace {
    // One channel of raw interleaved 32-bit floats in the machine's order.
    std::vector<double> floatChannel(const test::Bytes& raw, int channels, int channel)
    {
        std::vector<double> out;
        // Steps over whole frames: for channel 1 of 2 the reads start at byte 4 and move on by 8.
        // A value cut off at the end is left out.
        for (std::size_t i = 4 * std::size_t(channel); i + 4 <= raw.size(); i += 4 * channels) {
            float v = 0;
            std::memcpy(&v, raw.data() + i, 4);
            out.push_back(v);
        }
        return out;
    }
} // namespace

// A 24-bit loop exported as a 24-bit SoundFont: FluidSynth adds the lower bytes of the sm24
// chunk to the 16-bit points, so the render follows the source with a correlation of at least
// 0.999, even that of a loop so quiet that its 16-bit copy holds little more than the dither.
// The loop is one slice of a mono source whose sound stays below the voice filter, so that
// only the samples' resolution decides what is lost.
TEST(BankInterop, FluidSynthPlaysA24BitBankAsTheSource)
{
    if (!haveTools() || !test::haveTool("sox"))
        GTEST_SKIP() << "fluidsynth, gigtools, python3-mido or sox is not installed";
    // At -84 dB a full-scale wave is 32768 × 10^(-84/20), or about 2 steps of 16 bits high, so
    // rounding to 16 bits destroys much of its shape. At -3 dB the 16-bit bank may do well too,
    // and its result is not checked.
    const struct {
        const char* label;
        const char* gain;
        bool sixteenBitsFallShort; // the 16-bit bank of the same loop stays below 0.999
    } cases[] = {
        { "full level", "-3", false },
        { "below the 16-bit step", "-84", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScratchDir dir;
        const std::string source = dir.file("loop24.wav");
        int status = 0;
        test::runCommand("sox -n -r 44100 -c 1 -b 24 " + quote(source)
                + " synth 2 sine 220 tremolo 4 80 synth 2 pinknoise amod 0.2 lowpass 2000 gain "
                + c.gain + " 2>&1",
            &status);
        ASSERT_EQ(status, 0);
        const std::string sourceRaw = dir.file("source.raw");
        test::runCommand("sox " + quote(source) + " -t raw -e floating-point -b 32 "
                + quote(sourceRaw) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0);
        const test::Bytes original = test::readBytes(sourceRaw);

        for (const std::string bits : { "24", "16" }) {
            SCOPED_TRACE(bits + "-bit bank");
            const std::string bank = dir.file("loop" + bits + ".sf2");
            const std::string midi = dir.file("loop" + bits + ".mid");
            // --convert is needed because the source is 24-bit, and one bar on a grid of bars
            // makes the whole loop a single slice.
            const auto r = test::runSlicewright("export " + quote(source)
                + " --convert --bars 1 --grid bars --no-smooth --bits " + bits + " --bank "
                + quote(bank) + " --midi " + quote(midi));
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string raw = dir.file("render" + bits + ".raw");
            // A 16-bit render would itself round off the lower bytes that this test is after.
            renderWithFluidSynth(bank, midi, raw, "float");
            const test::Bytes render = test::readBytes(raw);
            for (int channel = 0; channel < 2; ++channel) {
                SCOPED_TRACE(channel);
                const double correlation = test::windowedCorrelation(
                    floatChannel(original, 1, 0), floatChannel(render, 2, channel), 2048);
                if (bits == "24") {
                    EXPECT_GE(correlation, 0.999);
                } else if (c.sixteenBitsFallShort) {
                    // Shows that the measure can tell the two depths apart: were the quiet 16-bit
                    // bank to pass as well, the 24-bit result would say nothing about the lower
                    // bytes.
                    EXPECT_LT(correlation, 0.999) << "the quiet loop shows the lower bytes";
                }
            }
        }
    }
}

namespace {
    // One sample as pieced together from several lines of the dump. The link and keys start at -1,
    // which no matched number can equal, so a detail that was not found fails its comparison.
    struct DumpedSample {
        std::string name;
        unsigned rate = 0;
        std::string type;
        int link = -1;
        int low = -1, high = -1, root = -1;
    };

    // Reads the dump line by line. A sample line opens an entry and the type line after it fills
    // that same entry; a region line then looks up its sample by name, and the key range after it
    // goes to the sample found. This relies on the dump listing its samples ahead of the regions.
    std::vector<DumpedSample> sf2dump(const std::string& path)
    {
        int status = 0;
        const std::string out = test::runCommand("sf2dump " + quote(path) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        std::vector<DumpedSample> samples;
        const std::regex sample(R"(^\s*(QZ\d+) \(Depth: 16, SampleRate: (\d+),)");
        const std::regex type(R"(Sample Type: (\w+) Sample, Sample Link: (\d+))");
        // Fine tune 0 is part of the pattern, so a region with another tuning is not matched and
        // cannot supply a root key.
        const std::regex region(R"(Sample: (QZ\d+), Fine Tune: 0, Overriding Root Key: (\d+))");
        const std::regex keys(R"(Key range=(\d+)-(\d+))");
        std::istringstream in(out);
        DumpedSample* current = nullptr;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, sample)) {
                samples.push_back({ m[1], static_cast<unsigned>(std::stoul(m[2])) });
            } else if (std::regex_search(line, m, type) && !samples.empty()) {
                samples.back().type = m[1];
                samples.back().link = std::stoi(m[2]);
            } else if (std::regex_search(line, m, region)) {
                current = nullptr;
                for (DumpedSample& s : samples) {
                    if (s.name == m[1])
                        current = &s;
                }
                if (current)
                    current->root = std::stoi(m[2]);
            } else if (std::regex_search(line, m, keys) && current) {
                current->low = std::stoi(m[1]);
                current->high = std::stoi(m[2]);
            }
        }
        return samples;
    }
} // namespace

// libgig reads the samples, their rates and links, and the keys of every zone; FluidSynth
// plays banks with smoothed samples, other rates and white keys without complaint.
TEST(BankInterop, Sf2dumpListsSamplesRatesKeysAndRootKeys)
{
    if (!haveTools())
        GTEST_SKIP() << "fluidsynth, gigtools or python3-mido is not installed";
    test::ScratchDir dir;
    {
        test::ExportRun r;
        test::ExportBench& b = r.bench;
        test::makeDocument(b.doc, 1, 3000, { 2000, 4000 });
        b.doc.format = WaveFormat::pcm16(1, 22050);
        b.keys.setInterval(4);
        writeBank(r, dir.file("mono.sf2"));
        b.doc.bars = 1;
        b.doc.tempo = 120.0;
        writeTemplate(r, dir.file("mono.mid"), {});
        renderWithFluidSynth(dir.file("mono.sf2"), dir.file("mono.mid"), dir.file("mono.raw"));
        const auto s = sf2dump(dir.file("mono.sf2"));
        ASSERT_EQ(s.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(s[k].name, "QZ" + std::to_string(k + 1));
            EXPECT_EQ(s[k].rate, 22050u);
            EXPECT_EQ(s[k].type, "Mono");
            // An interval of 4 puts the roots 5 keys apart, and each zone takes in 2 keys on
            // either side: 46 to 50 around 48, 51 to 55 around 53, 56 to 60 around 58. The zones
            // meet without gap or overlap.
            EXPECT_EQ(s[k].low, 46 + 5 * k);
            EXPECT_EQ(s[k].high, 50 + 5 * k);
            EXPECT_EQ(s[k].root, 48 + 5 * k);
        }
    }
    {
        test::ExportRun r;
        test::ExportBench& b = r.bench;
        test::makeDocument(b.doc, 2, 3000, { 4000 });
        b.keys.setWhiteKeysOnly(true);
        writeBank(r, dir.file("stereo.sf2"));
        b.doc.bars = 1;
        b.doc.tempo = 120.0;
        writeTemplate(r, dir.file("stereo.mid"), {});
        renderWithFluidSynth(
            dir.file("stereo.sf2"), dir.file("stereo.mid"), dir.file("stereo.raw"));
        const auto s = sf2dump(dir.file("stereo.sf2"));
        ASSERT_EQ(s.size(), 4u);
        // Each of the two slices gives a left and a right sample, linked by index counted from 0:
        // the first pair holds 1 and 0, the second 3 and 2.
        const char* types[] = { "Left", "Right", "Left", "Right" };
        const int links[] = { 1, 0, 3, 2 };
        // With white keys alone the second slice skips 49, a black key, and lands on 50. Both
        // samples of a pair share their key.
        const int roots[] = { 48, 48, 50, 50 };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(s[i].name, "QZ" + std::to_string(i + 1));
            EXPECT_EQ(s[i].rate, 44100u);
            EXPECT_EQ(s[i].type, types[i]);
            EXPECT_EQ(s[i].link, links[i]);
            EXPECT_EQ(s[i].low, roots[i]);
            EXPECT_EQ(s[i].high, roots[i]);
            EXPECT_EQ(s[i].root, roots[i]);
        }
    }
}

namespace {
    // What mido reads from a template: the header, the tempo and every note with its
    // absolute time, one per line.
    std::string midoRead(const test::ScratchDir& dir, const std::string& path)
    {
        const std::string script = dir.file("read.py");
        test::writeBytes(script, [] {
            // mido gives each message the ticks since the one before, so the script adds them up.
            // It prints the messages of the first track alone, which is why the track count is
            // printed too.
            const std::string s = "import sys, mido\n"
                                  "m = mido.MidiFile(sys.argv[1])\n"
                                  "print(m.type, m.ticks_per_beat, len(m.tracks))\n"
                                  "t = 0\n"
                                  "for msg in m.tracks[0]:\n"
                                  "    t += msg.time\n"
                                  "    if msg.type == 'set_tempo': print('tempo', msg.tempo)\n"
                                  "    if msg.type == 'track_name': print('name', msg.name)\n"
                                  "    if msg.type == 'control_change':\n"
                                  "        print('cc', msg.control, msg.value)\n"
                                  "    if msg.type in ('note_on', 'note_off'):\n"
                                  "        print(msg.type, msg.note, msg.velocity, t)\n";
            return test::Bytes(s.begin(), s.end());
        }());
        int status = 0;
        const std::string out = test::runCommand(
            "/usr/bin/python3 " + quote(script) + " " + quote(path) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    // Builds the text that midoRead should return, in the order of the track: name, tempo,
    // controllers, notes. Tempo and note times come from MidiTemplate itself, so the comparison
    // tests how the file encodes them, not how they were chosen.
    std::string expectedReading(const MidiTemplate& t)
    {
        std::ostringstream out;
        out << t.format << " 480 1\nname " << t.trackName << "\ntempo "
            << MidiTemplate::tempoMicroseconds(t.tempo) << "\n";
        if (t.filterEnable)
            out << "cc 99 127\ncc 98 21\n";
        for (const auto& e : t.noteEvents())
            out << (e.on ? "note_on " : "note_off ") << int(e.note) << " 96 " << e.tick << "\n";
        return out.str();
    }
} // namespace

// An independent reader finds the notes and times of every kind of template.
TEST(BankInterop, MidoReadsEveryTemplate)
{
    if (!haveTools())
        GTEST_SKIP() << "fluidsynth, gigtools or python3-mido is not installed";
    // The 200-letter name is longer than the 127 that one length byte of a MIDI file can hold: 200
    // = 1 × 128 + 72 is written as two bytes, 0x81 and 0x48.
    const struct {
        const char* label;
        int format;
        bool filter, reverse, baseOnly, split;
        int interval;
        std::string name;
    } cases[] = {
        { "format 0", 0, false, false, false, false, 0, "Slicewright" },
        { "format 1 with controllers", 1, true, false, false, false, 2, "Slicewright" },
        { "reverse", 0, false, true, false, false, 2, "Slicewright" },
        { "base note only", 0, false, true, true, false, 0, "Slicewright" },
        { "long name", 1, false, false, false, false, 0, std::string(200, 'n') },
        { "split", 0, false, false, false, true, 0, "Slicewright" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScratchDir dir;
        test::ExportRun r;
        test::ExportBench& b = r.bench;
        if (c.split) {
            // A stereo frame takes 4 bytes, left word first. 88202 = 4 × 22050 + 2 lies on a right
            // word, 40000 and 120000 on left ones, hence two points for the left template and one
            // for the right.
            test::makeDocument(b.doc, 2, 44100, { 40000, 88202, 120000 }, { 2, 1, 2 });
            b.doc.channelMode = ChannelMode::Split;
        } else {
            test::makeDocument(b.doc, 2, 44100, { 40000, 88200, 120000 });
        }
        b.doc.bars = 1;
        b.doc.beats = 2;
        b.doc.tempo = 97.0;
        b.keys.setInterval(c.interval);
        b.keys.setReverseNotes(c.reverse);
        b.keys.setBaseNoteOnly(c.baseOnly);
        b.keys.setBankName(c.name);
        const TemplateSaveWorker::Options options { c.format, c.filter };
        writeTemplate(r, dir.file("t.mid"), options);
        if (c.split) {
            for (const char letter : { 'L', 'R' }) {
                // Both rounds call makeTemplate with the same arguments, and the pass is what
                // narrows the document to one channel, so it has to stay in scope until the
                // template is made.
                RegionPass pass(b.doc, letter == 'L' ? 1 : 2);
                const MidiTemplate t = TemplateSaveWorker::makeTemplate(b.doc, b.keys, options);
                EXPECT_EQ(t.points.size(), letter == 'L' ? 2u : 1u);
                EXPECT_EQ(midoRead(dir, dir.file(std::string("t") + letter + ".mid")),
                    expectedReading(t));
            }
        } else {
            const MidiTemplate t = TemplateSaveWorker::makeTemplate(b.doc, b.keys, options);
            EXPECT_EQ(t.points.size(), 3u);
            EXPECT_EQ(midoRead(dir, dir.file("t.mid")), expectedReading(t));
        }
    }
}

} // namespace sw
