/*
 * Runs SdsDriver sends against the fake sampler and compares what arrived with what was in the
 * source. A typical test fills the document, calls sendSample, pumps the main thread with finish
 * and then reads the first dump. The fake works on threads of its own, so a message that needs no
 * answer may reach its records after finish returns; tests that look for one poll with waitFor
 * first. Scripts and replaced loopback peers supply the refusals, waits, cancels and stray
 * messages.
 */
#include "SamplerRig.h"
#include "util/ByteOrder.h"

#include <gtest/gtest.h>

namespace sw {

using test::FakeSampler;
using test::SamplerRig;

namespace {
    // Fills the words from a linear congruential generator, so that a lost, repeated or swapped
    // word shows in a comparison. The upper 16 bits are used because the low bits of such a
    // generator repeat quickly. The first and last words are set to the extremes of the range, so
    // n must be at least 1.
    std::vector<std::int16_t> ramp(std::size_t n, std::uint32_t seed = 7)
    {
        std::vector<std::int16_t> w(n);
        std::uint32_t x = seed;
        for (std::size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            w[i] = static_cast<std::int16_t>(x >> 16);
        }
        w[0] = -32768;
        if (n > 1)
            w[n - 1] = 32767;
        return w;
    }

    // Start and length are in bytes, hence two per word. The rate of 44100 Hz is what gives the
    // period of 22676 ns expected below.
    SendSampleArgs monoSend(std::uint32_t words, std::uint32_t number = 5)
    {
        SendSampleArgs a;
        a.sampleNumber = number;
        a.start = 0;
        a.length = 2 * words;
        a.channels = 1;
        a.sampleRate = 44100;
        return a;
    }

    // Packet numbers have seven bits, so after 127 they start again at 0.
    std::vector<int> upTo(int n)
    {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(i & 0x7F);
        return v;
    }
} // namespace

TEST(SdsDriverSend, ClosedLoopDeliversEveryWordInNumberedPackets)
{
    struct Case {
        std::uint32_t words;
        int packets;
    };
    // A packet carries 120 data bytes, three to a 16-bit word, so 40 words. 100 words need 40 + 40
    // + 20, thus 3 packets; 80 fill 2 exactly; 5160 take 129, so the last one is numbered 0 again;
    // 7 still take a whole packet.
    for (const Case c : { Case { 100, 3 }, Case { 80, 2 }, Case { 5160, 129 }, Case { 7, 1 } }) {
        SamplerRig rig;
        const auto words = ramp(c.words);
        rig.setDocument(words);
        rig.driver.sendSample(monoSend(c.words));
        ASSERT_TRUE(rig.finish());
        const auto dumps = rig.fake->dumps();
        ASSERT_EQ(dumps.size(), 1u);
        const FakeSampler::Dump& d = dumps[0];
        EXPECT_EQ(d.number, 5u);
        EXPECT_EQ(d.format, 0x10);
        EXPECT_EQ(d.periodNs, 22676u);
        EXPECT_EQ(d.words, c.words);
        EXPECT_EQ(d.loopStart, 0u);
        EXPECT_EQ(d.loopEnd, c.words);
        EXPECT_EQ(d.loopType, 0x7F);
        EXPECT_EQ(d.data, words) << c.words;
        EXPECT_EQ(d.packetNumbers, upTo(c.packets));
        for (std::size_t s : d.packetSizes)
            EXPECT_EQ(s, 127u);
        EXPECT_FALSE(d.cancelled);
        // At the end of a send the driver also has to give both ports back, so that they can be
        // opened again.
        EXPECT_TRUE(rig.status.shown("Inactive"));
        EXPECT_FALSE(rig.midi.inputOpen());
        EXPECT_FALSE(rig.midi.outputOpen());
    }
}

TEST(SdsDriverSend, PadsTheLastPacketWithZeroBytes)
{
    SamplerRig rig;
    rig.setDocument(ramp(100));
    rig.driver.sendSample(monoSend(100));
    ASSERT_TRUE(rig.finish());
    const auto sent = rig.fake->received();
    ASSERT_EQ(sent.size(), 4u); // header and three packets
    const auto& last = sent[3];
    // The third packet holds the last 20 words in 60 bytes, which start after the 5 bytes in front
    // of the data. Bytes 65 to 124 are padding, and the checksum follows at 125.
    for (std::size_t i = 5 + 60; i < 125; ++i)
        EXPECT_EQ(last[i], 0) << i;
}

TEST(SdsDriverSend, ProgressTextsNameTheSampleOfTheSend)
{
    SamplerRig rig;
    rig.setDocument(ramp(400));
    SendSampleArgs a = monoSend(400);
    // Differs from the sample number 5 in the dump header, so the texts show which of the two is
    // displayed.
    a.displayNumber = 3;
    rig.driver.sendSample(a);
    ASSERT_TRUE(rig.finish());
    EXPECT_TRUE(rig.status.shown("Sending # 3: 0.00%"));
    EXPECT_TRUE(rig.status.shown("Sending # 3: 50.00%")); // ACK of packet 5: 5 of 10 sent

    SamplerRig single;
    single.setDocument(ramp(400));
    a.singleSample = true;
    single.driver.sendSample(a);
    ASSERT_TRUE(single.finish());
    EXPECT_TRUE(single.status.shown("Sending: 50.00%"));
}

TEST(SdsDriverSend, HandshakesOfTheSampler)
{
    const auto words = ramp(400);
    {
        FakeSampler::Script s;
        // Packet 2 is refused once and so arrives twice, yet its words must be in the data only
        // once.
        s.nakOnce = { 2 };
        SamplerRig rig(s);
        rig.setDocument(words);
        rig.driver.sendSample(monoSend(400));
        ASSERT_TRUE(rig.finish());
        const auto d = rig.fake->dumps().at(0);
        EXPECT_EQ(d.data, words);
        EXPECT_EQ(d.packetNumbers, (std::vector<int> { 0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9 }));
        EXPECT_TRUE(rig.status.shown("Resending packet 1"));
    }
    {
        FakeSampler::Script s;
        s.waitBefore = { 1, 4 };
        SamplerRig rig(s);
        rig.setDocument(words);
        rig.driver.sendSample(monoSend(400));
        ASSERT_TRUE(rig.finish());
        const auto d = rig.fake->dumps().at(0);
        EXPECT_EQ(d.data, words);
        EXPECT_EQ(d.packetNumbers, upTo(10)); // a WAIT never makes it resend or skip
    }
    {
        FakeSampler::Script s;
        // The cancel answers packet 3, so packets 0 to 3 have arrived and nothing after them may
        // follow.
        s.cancelAt = 3;
        SamplerRig rig(s);
        rig.setDocument(words);
        rig.driver.sendSample(monoSend(400));
        ASSERT_TRUE(rig.finish());
        const auto d = rig.fake->dumps().at(0);
        EXPECT_EQ(d.packetNumbers, upTo(4));
        ASSERT_TRUE(rig.fake->waitFor(
            [&] { return rig.fake->handshakesReceived(SdsMessage::kCancel) == 1; }));
        EXPECT_EQ(rig.fake->received().back()[4], 4); // the number the next packet had
        // A cancel from the sampler leaves the abort flag set until clearAbort is called, unlike
        // the driver's own abort in the last test.
        EXPECT_TRUE(rig.driver.isAborted()); // the send sequence stops and reports the abort
        rig.driver.clearAbort();
        EXPECT_FALSE(rig.driver.isAborted());
    }
}

TEST(SdsDriverSend, StrayMessagesDoNotDisturbTheTransfer)
{
    SamplerRig rig;
    const auto words = ramp(200);
    rig.setDocument(words);
    // Replaces the rig's peer and puts the strays in front of each message passed on, so they
    // reach the driver while it is waiting for the real answer. The ACK is for channel 5, but the
    // rig works on channel 0.
    rig.midi.setPeer([&](FakeSampler::Bytes m) {
        // Another device on the cable, a truncated message and another channel's ACK
        rig.midi.sendToProgram({ 0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7 });
        rig.midi.sendToProgram({ 0xF0, 0x7E });
        rig.midi.sendToProgram({ 0xF0, 0x7E, 0x05, 0x7F, 0x00, 0xF7 });
        rig.midi.sendToProgram({ 0x90, 0x40, 0x7F });
        rig.fake->receive(std::move(m));
    });
    rig.driver.sendSample(monoSend(200));
    ASSERT_TRUE(rig.finish());
    const auto d = rig.fake->dumps().at(0);
    EXPECT_EQ(d.data, words);
    EXPECT_EQ(d.packetNumbers, upTo(5));
}

// Without handshakes the driver has nothing to listen for, so the input must stay closed.
TEST(SdsDriverSend, OpenLoopGoesOnWhenEachMessageIsOut)
{
    SamplerRig rig({}, true);
    const auto words = ramp(1000);
    rig.setDocument(words);
    rig.driver.sendSample(monoSend(1000));
    EXPECT_FALSE(rig.midi.inputOpen());
    ASSERT_TRUE(rig.finish());
    // 1000 words make 25 packets, and the header is the 26th message. The driver can be done
    // before the fake has taken them all, so the count is polled.
    ASSERT_TRUE(rig.fake->waitFor([&] { return rig.fake->received().size() == 26; }));
    const auto d = rig.fake->dumps().at(0);
    EXPECT_EQ(d.data, words);
    EXPECT_EQ(rig.fake->handshakesReceived(SdsMessage::kAck), 0);
}

// The mean is cut towards zero: -5 and -6 give -5, and 7 and -8 give 0. Two words of 32767 must
// give 32767, so the sum needs more than 16 bits.
TEST(SdsDriverSend, LinkedStereoSendsEveryFrameAsTheMeanOfItsWords)
{
    SamplerRig rig;
    const std::vector<std::int16_t> frames { 100, 300, -5, -6, 32767, 32767, -32768, -32768, 7,
        -8 };
    std::vector<std::int16_t> doc;
    for (int i = 0; i < 30; ++i)
        doc.insert(doc.end(), frames.begin(), frames.end());
    rig.setDocument(doc); // 150 frames
    SendSampleArgs a = monoSend(0);
    a.channels = 2;
    a.linked = true;
    a.sentChannels = 2;
    a.length = 150 * 2; // one channel's bytes
    rig.driver.sendSample(a);
    ASSERT_TRUE(rig.finish());
    const auto d = rig.fake->dumps().at(0);
    ASSERT_EQ(d.words, 150u);
    std::vector<std::int16_t> expected;
    for (int i = 0; i < 30; ++i)
        expected.insert(expected.end(), { 200, -5, 32767, -32768, 0 });
    EXPECT_EQ(d.data, expected);
}

TEST(SdsDriverSend, OneChannelOfAStereoDocument)
{
    SamplerRig rig;
    std::vector<std::int16_t> doc;
    for (int i = 0; i < 100; ++i)
        doc.insert(doc.end(), { static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i) });
    rig.setDocument(doc);
    SendSampleArgs a = monoSend(0);
    a.channels = 2;
    // A frame is 4 bytes and its right word lies 2 bytes in, so the start is byte 42. The length
    // counts only the bytes of the channel being sent, 100 for 50 words, although they are spread
    // over 200 bytes of the document.
    a.start = 2 + 4 * 10; // right channel from frame 10
    a.length = 2 * 50;
    rig.driver.sendSample(a);
    ASSERT_TRUE(rig.finish());
    const auto d = rig.fake->dumps().at(0);
    std::vector<std::int16_t> expected;
    for (int i = 10; i < 60; ++i)
        expected.push_back(static_cast<std::int16_t>(-i));
    EXPECT_EQ(d.data, expected);
}

TEST(SdsDriverSend, AChainedSendReadsTheBigEndianFileStream)
{
    SamplerRig rig;
    const auto words = ramp(90);
    std::vector<std::uint8_t> file(2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        writeBE16(&file[2 * i], static_cast<std::uint16_t>(words[i]));
    // It has the same length but another seed, so a send that read the document by mistake would
    // fail the comparison.
    rig.setDocument(ramp(90, 99)); // the document is not what goes
    rig.driver.setFileStream(file);
    bool afterSend = false;
    SendSampleArgs a = monoSend(90);
    a.chained = true;
    a.bigEndianSource = true;
    a.afterSend = [&] { afterSend = true; };
    rig.driver.sendSample(a);
    ASSERT_TRUE(rig.finish());
    EXPECT_TRUE(afterSend);
    EXPECT_EQ(rig.fake->dumps().at(0).data, words);
}

TEST(SdsDriverSend, AnOutputThatStaysClosedEndsTheSend)
{
    SamplerRig rig;
    // The rig offers no such output. The send still has to reach its end, or finish would not
    // succeed, and the fake must have received nothing.
    rig.profile.midiOutput = 9;
    rig.driver.setProfile(rig.profile);
    rig.setDocument(ramp(100));
    rig.driver.sendSample(monoSend(100));
    ASSERT_TRUE(rig.finish());
    EXPECT_TRUE(rig.fake->received().empty());
    EXPECT_TRUE(rig.status.shown("Inactive"));
}

TEST(SdsDriverSend, AbortSendsCancelWithTheNextPacketNumber)
{
    SamplerRig rig;
    rig.setDocument(ramp(4000));
    // Packet 6 is swallowed, so the driver is left waiting for an ACK that does not come. The
    // abort is posted to the main thread instead of being called from inside the peer callback,
    // and it runs while finish pumps the queue. The size test keeps headers and handshakes from
    // being taken for a packet, so the CANCEL still reaches the fake.
    rig.midi.setPeer([&](FakeSampler::Bytes m) {
        if (m.size() == 127 && m[4] == 6)
            rig.main.post([&] { rig.driver.abort(); });
        else
            rig.fake->receive(std::move(m));
    });
    rig.driver.sendSample(monoSend(4000));
    ASSERT_TRUE(rig.finish());
    ASSERT_TRUE(
        rig.fake->waitFor([&] { return rig.fake->handshakesReceived(SdsMessage::kCancel) == 1; }));
    // Packet 6 was the last one sent, so the CANCEL carries 7, on channel 0.
    EXPECT_EQ(rig.fake->received().back(), SdsMessage::handshake(0, SdsMessage::kCancel, 7));
    EXPECT_FALSE(rig.driver.isAborted()); // callers keep their own abort flag
}

} // namespace sw
