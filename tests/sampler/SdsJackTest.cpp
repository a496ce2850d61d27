// The real program against a fake sampler on JACK MIDI (the test script starts a dummy
// JACK server; without one these tests skip).
#include "JackPeer.h"
#include "document/KeyMapping.h"
#include "document/PointFile.h"
#include "document/PointTable.h"
#include "support/CliRunner.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace sw {

using test::FakeSampler;
using test::JackPeer;

namespace {
    // The exit status of jack_lsp decides: it lists the ports of a running server and fails when
    // it can't reach one. Status starts at -1, so a command that never sets it also counts as no
    // server.
    bool jackRunning()
    {
        int status = -1;
        test::runCommand("jack_lsp >/dev/null 2>&1", &status);
        return status == 0;
    }

    // A mono loop of 4410 words with points at 1000, 2000 and 3000 words.
    struct Loop {
        // The directory has to stay the first member: wav and points are initialised from it, and
        // members are initialised in the order of their declaration. Both files are used by the
        // program under test, so the Loop must outlive each run that names them.
        test::ScratchDir dir;
        std::vector<std::int16_t> words = test::testSignal(4410, 1, 11);
        std::string wav = dir.file("loop.wav");
        std::string points = dir.file("loop.voz");
        // Start and end of each expected segment in words, the end exclusive. The last one runs to
        // the end of the sample, 3000 to 4410, so it has 1410 words where the others have 1000.
        std::vector<std::pair<std::size_t, std::size_t>> segments { { 0, 1000 }, { 1000, 2000 },
            { 2000, 3000 }, { 3000, 4410 } };
        Loop()
        {
            test::WavSpec spec;
            spec.channels = 1;
            spec.rate = 32000;
            spec.samples = words;
            test::writeBytes(wav, test::buildWav(spec));
            PointTable table;
            // The table counts in bytes while the segments above count in words: at 16 bit mono,
            // word 1000 is byte 2000. The total handed to setBoundaries is in bytes too, 2 * 4410
            // = 8820.
            for (std::uint32_t p : { 2000u, 4000u, 6000u })
                table.append(SlicePoint { p, 1000, 1, 1, 1, 0 });
            table.setBoundaries(2 * 4410);
            savePointFile(points, table);
        }
        // Segment k as a copy of the original words, to be compared with the data of a received
        // dump. k must be below 4, as nothing checks it here.
        std::vector<std::int16_t> segment(std::size_t k) const
        {
            return { words.begin() + segments[k].first, words.begin() + segments[k].second };
        }
    };

    // The program with a time limit: a lost message would leave it waiting for ever, as a
    // transfer without time-outs does; Ctrl+C (SIGINT) aborts it.
    test::CliResult sds(const std::string& arguments)
    {
        test::ScratchDir dir;
        const std::string errFile = dir.file("stderr");
        test::CliResult r;
        // After 120 seconds timeout sends SIGINT, and SIGKILL another 10 seconds later if the
        // program still runs. Stderr goes to a file because the tests check it apart from stdout;
        // it is read back before the scratch directory leaves scope.
        r.out = test::runCommand(std::string("timeout -k 10 -s INT 120 '") + SLICEWRIGHT_EXE + "' "
                + arguments + " 2>'" + errFile + "'",
            &r.status);
        r.err = test::runCommand("cat '" + errFile + "'");
        return r;
    }

    // The ports are crossed: what the peer puts out is the program's input, and the peer's input
    // is where the program sends. The string begins with a blank so that it can be appended to any
    // argument list.
    std::string midiOptions(const JackPeer& peer)
    {
        return " --midi-api jack --midi-in " + test::quote(peer.outputPort()) + " --midi-out "
            + test::quote(peer.inputPort());
    }

    // Runs the program on a thread of its own while the peer answers on its threads.
    std::future<test::CliResult> start(const std::string& arguments)
    {
        // The arguments are captured by copy because the thread may still need them after the
        // caller's string is gone. A future from std::async waits in its destructor, so a test
        // that leaves early through an ASSERT still waits for the program to end, at most for the
        // time limit in sds().
        return std::async(std::launch::async, [arguments] { return sds(arguments); });
    }
} // namespace

// Each test creates its own peer and passes that peer's port names to the program, so no sampler
// state is carried from one test to the next.
class SdsJack : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the bodies can take a
    // server for granted.
    void SetUp() override
    {
        if (!jackRunning())
            GTEST_SKIP() << "no JACK server";
    }
    // The process id and a running counter make the client name unique, both between test
    // processes on the same server and between several peers in one test. ASSERT needs a function
    // returning void, so a failure is only noted here and the caller has to check the pointer
    // before using it.
    std::unique_ptr<JackPeer> peer(FakeSampler::Script script = {})
    {
        static int n = 0;
        auto p = JackPeer::create(
            "sds-fake-" + std::to_string(::getpid()) + "-" + std::to_string(++n), script);
        EXPECT_TRUE(p);
        return p;
    }
};

TEST_F(SdsJack, SegmentsInClosedLoopArriveExactlyWithConsecutiveNumbers)
{
    Loop loop;
    auto p = peer();
    ASSERT_TRUE(p);
    const auto start = std::chrono::steady_clock::now();
    const std::string sent = loop.dir.file("sent.mid");
    // Position 20 with offset -2 gives the first sample number 18, and the four segments become 18
    // to 21. A MIDI rate of 0 takes the pacing to cable speed out of the measured time.
    const auto r = sds("sds send " + test::quote(loop.wav) + " --points " + test::quote(loop.points)
        + " --segments --no-smooth --position 20 --offset -2" + " --pause-ms 20 --midi-rate 0"
        + " --midi " + test::quote(sent) + midiOptions(*p));
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Sending # 4: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Transfer complete!"), std::string::npos);
    // The program has exited with 0 by now, and in closed loop it needed the sampler's answers to
    // get there, so the dumps are read without waiting.
    const auto dumps = p->sampler().dumps();
    ASSERT_EQ(dumps.size(), 4u);
    std::size_t packets = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(dumps[k].number, 18 + k);
        EXPECT_EQ(dumps[k].periodNs, 31250u); // round(1e9 / 32000)
        EXPECT_EQ(dumps[k].data, loop.segment(k)) << k;
        // Counts what arrived, repeats included. Without repeats this gives 25 + 25 + 25 + 36 =
        // 111 packets of up to 40 words, the last segment needing 1410 / 40 rounded up.
        packets += dumps[k].packetNumbers.size();
    }
    // The template saved after the send is the one the export of the same segments writes.
    const std::string exported = loop.dir.file("exported.mid");
    const auto e = sds("export " + test::quote(loop.wav) + " --points " + test::quote(loop.points)
        + " --midi " + test::quote(exported));
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_NE(r.out.find(sent), std::string::npos) << r.out;
    EXPECT_EQ(test::readBytes(sent), test::readBytes(exported));
    // The time covers the whole run of the program, with its start and the pauses, so the figure
    // is lower than the rate on the line. It is recorded and printed but not checked, since it
    // depends on the machine.
    RecordProperty("closed_loop_packets_per_second", std::to_string(packets / seconds));
    std::cout << "closed loop: " << packets << " packets in " << seconds << " s\n";
}

TEST_F(SdsJack, HandshakesNakWaitAndOpenLoop)
{
    Loop loop;
    // A region send without locators of its own covers the whole loop, which is why the dump is
    // compared with loop.words below.
    const std::string send = "sds send " + test::quote(loop.wav) + " --points "
        + test::quote(loop.points) + " --region --pause-ms 20 --midi-rate 0";
    {
        FakeSampler::Script s;
        s.nakOnce = { 7 };
        s.waitBefore = { 3, 50 };
        auto p = peer(s);
        ASSERT_TRUE(p);
        const auto r = sds(send + midiOptions(*p));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Resending packet 6"), std::string::npos);
        const auto d = p->sampler().dumps().at(0);
        // The packet sent again must not show up twice in the data: the packet list grows with a
        // repeat, the words do not.
        EXPECT_EQ(d.data, loop.words);
        EXPECT_GE(d.packetNumbers.size(), 111u + 1); // 111 packets, one of them at least twice
    }
    // Open loop has no way to ask again: a message the MIDI system drops on a loaded
    // machine is gone, so the send may be tried a few times.
    bool exact = false;
    // What gets another try is the content alone. A bad exit status ends the test at once, and a
    // handshake that should not be there fails it in whichever attempt it occurs.
    for (int attempt = 0; attempt < 3 && !exact; ++attempt) {
        FakeSampler::Script s;
        s.openLoop = true;
        // A fresh peer for each attempt starts with no dumps, so the index 0 and the size check
        // below refer to this attempt.
        auto p = peer(s);
        ASSERT_TRUE(p);
        const auto start = std::chrono::steady_clock::now();
        const auto r = sds("sds send " + test::quote(loop.wav) + " --points "
            + test::quote(loop.points) + " --region --pause-ms 20 --open-loop" + midiOptions(*p));
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(r.status, 0) << r.err;
        // With no handshakes the program can finish while the last messages are still on their way
        // to the sampler. The result of the wait is left unchecked on purpose: a dump that stays
        // incomplete for 10 seconds makes exact false and leads to the next attempt.
        p->sampler().waitFor(
            [&] {
                const auto d = p->sampler().dumps();
                return !d.empty() && d[0].complete();
            },
            std::chrono::seconds(10));
        const auto dumps = p->sampler().dumps();
        exact = dumps.size() == 1 && dumps[0].data == loop.words;
        EXPECT_EQ(p->sampler().handshakesReceived(SdsMessage::kAck), 0);
        // 112 is the header plus 4410 / 40 rounded up to 111 packets. With 127 bytes in a packet
        // and 21 in the header that is 14118 bytes, about 4.5 seconds at the 3125 bytes per second
        // of a MIDI cable.
        std::cout << "open loop at cable speed: 112 messages in " << seconds << " s\n";
    }
    EXPECT_TRUE(exact);
}

TEST_F(SdsJack, ACancelFromTheSamplerAbortsTheSend)
{
    Loop loop;
    FakeSampler::Script s;
    // The cancel falls into the first segment, which has 25 packets, so three more segments would
    // follow if the program carried on.
    s.cancelAt = 5;
    auto p = peer(s);
    ASSERT_TRUE(p);
    const auto r = sds("sds send " + test::quote(loop.wav) + " --points " + test::quote(loop.points)
        + " --segments --no-smooth --pause-ms 20 --midi-rate 0" + midiOptions(*p));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Transfer aborted!"), std::string::npos) << r.err;
    // The dump that was cut short is counted as well, hence 1 and not 0.
    EXPECT_EQ(p->sampler().dumps().size(), 1u); // no further segment
}

TEST_F(SdsJack, ASamplerThatGoesAwayMidSendFailsTheSend)
{
    Loop loop;
    // The sampler's MIDI client closes a second into a transfer that takes several at the
    // cable's speed: with and without handshakes the program must say so and fail.
    const struct {
        const char* name;
        bool openLoop;
    } cases[] = { { "open loop", true }, { "closed loop", false } };
    // Without handshakes the program gets no missing answer to notice, so both modes have to
    // detect the lost connection and end with the same error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSampler::Script s;
        s.openLoop = c.openLoop;
        auto p = peer(s);
        ASSERT_TRUE(p);
        // The send has to run on another thread, as this one must be free to take the peer away in
        // the middle of it. The port names are put into the arguments here, while the peer still
        // exists.
        auto result
            = start("sds send " + test::quote(loop.wav) + " --points " + test::quote(loop.points)
                + " --region --pause-ms 20" + (c.openLoop ? " --open-loop" : "") + midiOptions(*p));
        // No --midi-rate 0 here: at cable speed the 111 packets take about 4.5 seconds, so one
        // second falls inside the transfer. A faster send would be complete before the peer closes
        // and would succeed.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        p.reset();
        const auto r = result.get();
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        // Compared as a whole, so a second message on stderr would fail the test too.
        EXPECT_EQ(r.err, "Error opening midi devices!\n");
        EXPECT_EQ(r.out.find("Transfer complete!"), std::string::npos) << r.out;
    }
}

TEST_F(SdsJack, RequestedReceiveWritesTheSentWords)
{
    // The period of 22676 ns gives 1e9 / 22676 = 44099.49 Hz, stored as 44099. With --round-rate
    // the file gets the usual 44100 instead, while the words stay the same.
    for (const bool round : { false, true }) {
        test::ScratchDir dir;
        const std::string out = dir.file("got.wav");
        auto p = peer();
        ASSERT_TRUE(p);
        const auto words = test::testSignal(3001, 1, 5);
        p->sampler().setSample(words, 22676);
        const auto r = sds("sds receive " + test::quote(out)
            + " --request --position 12 --offset 3 --midi-rate 0" + (round ? " --round-rate" : "")
            + midiOptions(*p));
        ASSERT_EQ(r.status, 0) << r.err;
        // Position 12 plus offset 3: the sampler is asked once, for number 15.
        EXPECT_EQ(p->sampler().requests(), std::vector<std::uint32_t> { 15 });
        test::WavSpec spec;
        spec.channels = 1;
        spec.rate = round ? 44100 : 44099;
        spec.samples = words;
        // The whole file is compared, so the header has to match as well as the words.
        EXPECT_EQ(test::readBytes(out), test::buildWav(spec));
    }
}

TEST_F(SdsJack, WaitForTheSamplerToSend)
{
    test::ScratchDir dir;
    const std::string out = dir.file("sent.wav");
    auto p = peer();
    ASSERT_TRUE(p);
    const auto words = test::testSignal(100, 1, 9);
    p->sampler().setSample(words, 22676);
    // The program blocks until a dump comes in, so it runs on its own thread while this one plays
    // the sampler's part.
    auto program
        = start("sds receive " + test::quote(out) + " --wait --midi-rate 0" + midiOptions(*p));
    // The program's input connects to the peer once it runs; send until the dump is taken.
    for (int i = 0; i < 600; ++i) {
        // The wait of 100 ms doubles as the delay between two looks at the connections, up to a
        // minute in all. A program that has already ended stops the loop too, and its status is
        // then reported below. Sending before the connection exists would lose the dump.
        if (program.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready
            || test::runCommand("jack_lsp -c " + test::quote(p->outputPort())).find("Slicewright")
                != std::string::npos)
            break;
    }
    p->sampler().sendOwnSample(0);
    const auto r = program.get();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(p->sampler().requests().empty());
    // 44 bytes of WAV header and 100 words of 2 bytes.
    EXPECT_EQ(test::readBytes(out).size(), 44u + 200u);
}

// The same send is run with and without a template. Asking for one makes the missing notes an
// error; without it they lead to a warning and the samples still go out.
TEST_F(SdsJack, MoreSegmentsThanNotesAreSentWithoutMappingButGetNoTemplate)
{
    Loop loop;
    // Four segments from note 124 on: the last one would be note 127, past the highest.
    const std::string send = "sds send " + test::quote(loop.wav) + " --points "
        + test::quote(loop.points) + " --segments --no-smooth --base-note 124 --pause-ms 20"
        + " --midi-rate 0";
    {
        auto p = peer();
        ASSERT_TRUE(p);
        const auto r
            = sds(send + " --midi " + test::quote(loop.dir.file("t.mid")) + midiOptions(*p));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(KeyMapping::kWarning), std::string::npos) << r.err;
        EXPECT_TRUE(p->sampler().dumps().empty()) << "refused before anything is sent";
    }
    // The first peer was confined to its block and is gone, so this one counts the dumps of the
    // second run alone.
    auto p = peer();
    ASSERT_TRUE(p);
    const auto r = sds(send + midiOptions(*p));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("mapping is not possible"), std::string::npos) << r.err;
    EXPECT_EQ(p->sampler().dumps().size(), 4u);
}

// A plain TEST, not the fixture: the arguments are refused before MIDI is needed, so this also
// runs without a JACK server. Status 2 stands for wrong usage, as against 1 for a transfer that
// fails.
TEST(SdsCommand, ArgumentsAreChecked)
{
    // Receiving needs one of --request and --wait, so neither and both are refused. A template
    // belongs to segments, so --midi together with --region is refused too.
    for (const char* args : { "sds", "sds frobnicate", "sds send", "sds receive out.wav",
             "sds receive out.wav --request --wait", "sds ports --midi-api oss",
             "sds send loop.wav --region --midi t.mid" }) {
        const auto r = test::runSlicewright(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace sw
