/*
 * Drives the receiving side of the SDS driver inside the test process, against a fake sampler or a
 * scripted peer in its place. A test first sets the sample or the peer, then calls receiveSample
 * and runs the main thread's queue until the completion has delivered channels, rate and bytes.
 * The received words are in the rig's document, while the fake keeps the requests and handshakes
 * that reached it. Those may arrive later than the completion, so checks on them wait where the
 * last message matters.
 */
#include "SamplerRig.h"

#include <gtest/gtest.h>

#include <optional>

namespace sw {

using test::FakeSampler;
using test::SamplerRig;

namespace {
    // What the completion was called with. The nines are overwritten by it; zero would be a poor
    // start value, since zeros are what a failed or aborted reception reports.
    struct Received {
        std::uint8_t channels = 9;
        std::uint32_t rate = 9;
        std::uint32_t bytes = 9;
    };

    // The result stays empty until the completion has run, which is how the tests tell a pending
    // reception from one that ended with nothing. The callback holds this pointer, so the Receiver
    // must stay in place until then.
    struct Receiver {
        std::optional<Received> result;
        SamplerDriver::ReceiveCompletion completion()
        {
            return [this](std::uint8_t c, std::uint32_t r, std::uint32_t b) {
                result = Received { c, r, b };
            };
        }
    };

    // Multiplying the index by a large odd constant and keeping bits 16 to 31 makes neighbouring
    // words differ widely: word 0 is 0, word 1 is 0x9E37 or -25033. A lost, repeated or misplaced
    // packet therefore shows up in the comparison.
    std::vector<std::int16_t> signal(std::size_t n)
    {
        std::vector<std::int16_t> w(n);
        for (std::size_t i = 0; i < n; ++i)
            w[i] = static_cast<std::int16_t>((i * 2654435761u) >> 16);
        return w;
    }

    // Starts the reception and works through the main thread's queue, where the completion is
    // delivered. Passes on what runUntil reports, so a caller can assert that the completion came.
    bool receive(SamplerRig& rig, Receiver& r, std::uint32_t number)
    {
        rig.driver.receiveSample(number, r.completion());
        return rig.main.runUntil([&] { return r.result.has_value(); });
    }
} // namespace

TEST(SdsDriverReceive, RequestedSampleArrivesWordForWord)
{
    struct Case {
        std::uint32_t words;
        std::uint32_t period;
        std::uint32_t rate;
    };
    // The lengths cover 25 full packets, a 26th packet with a single word, and a sample shorter
    // than one packet. The rate is the nearest whole number: 1e9 / 20833 = 48000.77 becomes 48001,
    // and 1e9 / 22676 = 44099.49 becomes 44099.
    for (const Case c :
        { Case { 1000, 22676, 44099 }, Case { 1001, 45351, 22050 }, Case { 39, 20833, 48001 } }) {
        SamplerRig rig;
        const auto words = signal(c.words);
        rig.fake->setSample(words, c.period);
        Receiver r;
        ASSERT_TRUE(receive(rig, r, 42));
        EXPECT_EQ(rig.fake->requests(), std::vector<std::uint32_t> { 42 });
        EXPECT_EQ(r.result->channels, 1);
        EXPECT_EQ(r.result->rate, c.rate);
        EXPECT_EQ(r.result->bytes, 2 * c.words);
        EXPECT_EQ(rig.documentWords(), words);
        // The header's ACK, then one per packet.
        // At least one per packet: a slow answer on a loaded machine may have made the
        // sampler send a packet again.
        const int acks = int(1 + (c.words + 39) / 40);
        // The completion may come before the fake has counted the last ACK, so this waits instead
        // of comparing at once. For 1001 words at least 1 + 26 = 27 are due.
        EXPECT_TRUE(rig.fake->waitFor(
            [&] { return rig.fake->handshakesReceived(SdsMessage::kAck) >= acks; }));
        EXPECT_TRUE(rig.status.shown("Waiting..."));
        EXPECT_TRUE(rig.status.shown("Inactive"));
    }
}

TEST(SdsDriverReceive, NoRequestOffsetWaitsForTheSampler)
{
    SamplerRig rig;
    rig.fake->setSample(signal(100), 22676);
    Receiver r;
    // Numbers from 100000 on mean that no request is sent and the driver waits for the sampler to
    // start.
    rig.driver.receiveSample(100000, r.completion());
    // Gives the driver up to 100 ms to open its input, because a dump sent earlier would find
    // nobody listening.
    rig.main.runUntil([&] { return rig.midi.inputOpen(); }, std::chrono::milliseconds(100));
    rig.fake->sendOwnSample(0);
    ASSERT_TRUE(rig.main.runUntil([&] { return r.result.has_value(); }));
    EXPECT_TRUE(rig.fake->requests().empty());
    EXPECT_EQ(r.result->bytes, 200u);

    SamplerRig other;
    other.fake->setSample(signal(10), 22676);
    Receiver r2;
    // One below the limit is still a request. The message has room for 14 bits, so 99999 goes out
    // as 99999 - 6 * 16384 = 1695.
    ASSERT_TRUE(receive(other, r2, 99999));
    EXPECT_EQ(other.fake->requests(), std::vector<std::uint32_t> { 99999 & 0x3FFF });
}

TEST(SdsDriverReceive, ABadChecksumIsAskedForAgain)
{
    FakeSampler::Script s;
    // The fake spoils packet 3 the first time and sends it properly when asked again, so exactly
    // one NAK is due and the words end up complete.
    s.nakOnce = { 3 };
    SamplerRig rig(s);
    const auto words = signal(400);
    rig.fake->setSample(words, 22676);
    Receiver r;
    ASSERT_TRUE(receive(rig, r, 1));
    EXPECT_EQ(rig.documentWords(), words);
    EXPECT_EQ(rig.fake->handshakesReceived(SdsMessage::kNak), 1);
    EXPECT_TRUE(rig.status.shown("Error in packet:3"));
}

TEST(SdsDriverReceive, OpenLoopKeepsWhatArrives)
{
    FakeSampler::Script s;
    s.nakOnce = { 2 };
    // The second argument puts the rig in open loop, where the driver can't ask for the spoilt
    // packet again and has to choose between keeping and dropping it.
    SamplerRig rig(s, true);
    const auto words = signal(200);
    rig.fake->setSample(words, 22676);
    Receiver r;
    rig.driver.receiveSample(100000 + 3, r.completion());
    // The condition is never true, so this simply runs the main thread for 50 ms to let the
    // reception get under way.
    rig.main.runUntil([&] { return false; }, std::chrono::milliseconds(50));
    rig.fake->sendOwnSample(3);
    ASSERT_TRUE(rig.main.runUntil([&] { return r.result.has_value(); }));
    EXPECT_EQ(r.result->bytes, 400u);
    EXPECT_TRUE(rig.fake->received().empty()); // no handshake at all
    EXPECT_EQ(rig.documentWords(), words); // the packet with the bad checksum was kept
}

TEST(SdsDriverReceive, ARequestInOpenLoopFails)
{
    SamplerRig rig({}, true);
    Receiver r;
    // A request that can't be made must still call the completion, with zeros; otherwise the
    // caller would wait for ever.
    ASSERT_TRUE(receive(rig, r, 5));
    EXPECT_EQ(r.result->bytes, 0u);
    EXPECT_EQ(r.result->rate, 0u);
    EXPECT_EQ(rig.prompt.last().text, "Error opening midi devices!");
}

TEST(SdsDriverReceive, RefusedHeadersEndTheReception)
{
    struct Case {
        std::uint8_t format;
        std::uint32_t period;
        std::uint32_t words;
        const char* message;
    };
    // One fault per case, the other fields being valid: a 12 bit format, a period of zero, a
    // period of 999 ns (about 1001001 Hz) and a length of zero.
    for (const Case c : { Case { 0x0C, 22676, 100, "Incorrect sample format (must be 16 bit!)" },
             Case { 0x10, 0, 100, SdsDriver::kBadPeriod },
             // Faster than 1 MHz: no sample of this program may have such a rate.
             Case { 0x10, 999, 100, SdsDriver::kBadPeriod },
             Case { 0x10, 22676, 0, SdsDriver::kEmptySample } }) {
        SamplerRig rig;
        // The request is answered here with the doctored header, so the fake never sees it. Other
        // messages are passed on, which lets the fake count the CANCEL checked below.
        rig.midi.setPeer([&](FakeSampler::Bytes m) {
            if (m.size() == SdsMessage::kRequestBytes) {
                auto h = SdsMessage::header(0, 0, c.period, c.words);
                // The header is built with the usual format and the byte is then overwritten, as
                // header() takes no format.
                h[6] = c.format;
                rig.midi.sendToProgram(h);
            } else {
                rig.fake->receive(std::move(m));
            }
        });
        Receiver r;
        ASSERT_TRUE(receive(rig, r, 0));
        EXPECT_EQ(r.result->bytes, 0u);
        EXPECT_EQ(rig.prompt.last().text, c.message);
        EXPECT_TRUE(rig.fake->waitFor(
            [&] { return rig.fake->handshakesReceived(SdsMessage::kCancel) == 1; }));
        // A refusal must also close the input, so that nothing more of the dump comes in.
        EXPECT_FALSE(rig.midi.inputOpen());
    }
}

TEST(SdsDriverReceive, StrayTruncatedAndSurplusMessagesWriteNothingPastTheLength)
{
    SamplerRig rig;
    const auto words = signal(100);
    int acks = 0;
    int naks = 0;
    // Packets 0 and 1 have 40 words and packet 2 the last 20. k must not exceed 2: beyond that the
    // subtraction goes negative, turns into a huge unsigned count and the pointer leaves the
    // array.
    auto packet = [&](int k) {
        const std::size_t count = std::min<std::size_t>(40, 100 - 40 * k);
        return SdsMessage::packet(0, std::uint8_t(k), &words[40 * k], count);
    };
    // The sequence is: request, three strays and the header; ACK of the header, truncated packet;
    // NAK, packet 0; ACK 0, packet 1; ACK 1, packet 2; ACK 2, surplus packet. The first ACK is
    // told apart by counting, because the later ones are answered by their packet number.
    rig.midi.setPeer([&](FakeSampler::Bytes m) {
        if (m.size() == SdsMessage::kRequestBytes) {
            rig.midi.sendToProgram({ 0xF0, 0x7E, 0x00, 0x02, 0x00 }); // packet before the header
            rig.midi.sendToProgram({ 0xF0, 0x7E, 0x00, 0x01, 0x00, 0xF7 }); // truncated header
            rig.midi.sendToProgram({ 0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7 }); // another device
            rig.midi.sendToProgram(SdsMessage::header(0, 0, 22676, 100));
            return;
        }
        if (m.size() != SdsMessage::kHandshakeBytes)
            return;
        if (m[3] == SdsMessage::kNak) {
            ++naks;
            rig.midi.sendToProgram(packet(0));
        } else if (m[3] == SdsMessage::kAck && ++acks == 1) {
            rig.midi.sendToProgram({ 0xF0, 0x7E, 0x00, 0x02, 0x00, 0x11 }); // truncated packet
        } else if (m[3] == SdsMessage::kAck && m[4] < 2) {
            rig.midi.sendToProgram(packet(m[4] + 1));
        } else if (m[3] == SdsMessage::kAck) {
            // The sample is complete: a surplus packet finds no room.
            rig.midi.sendToProgram(SdsMessage::packet(0, 3, words.data(), 40));
        }
    });
    Receiver r;
    ASSERT_TRUE(receive(rig, r, 7));
    // One NAK, for the truncated packet. The strays ahead of the header must not cause any.
    EXPECT_EQ(naks, 1);
    EXPECT_TRUE(rig.status.shown("Error in packet:0"));
    EXPECT_EQ(r.result->bytes, 200u);
    EXPECT_EQ(rig.document.length(), 200u);
    EXPECT_EQ(rig.documentWords(), words);
}

TEST(SdsDriverReceive, APacketSentAgainIsAcknowledgedAndStoredOnce)
{
    SamplerRig rig;
    const auto words = signal(120);
    int acks = 0;
    rig.midi.setPeer([&](FakeSampler::Bytes m) {
        if (m.size() == SdsMessage::kRequestBytes) {
            rig.midi.sendToProgram(SdsMessage::header(0, 0, 22676, 120));
            return;
        }
        if (m.size() != SdsMessage::kHandshakeBytes || m[3] != SdsMessage::kAck)
            return;
        // Counting ACKs picks the next packet: 1 gives packet 0, 2 and 3 give packet 1, 4 gives
        // packet 2, and 5 gives 3, which is not sent.
        ++acks;
        // Packet 1 goes twice, as after a lost ACK.
        const int k = acks == 1 ? 0 : acks == 2 ? 1 : acks - 2;
        if (k <= 2)
            rig.midi.sendToProgram(SdsMessage::packet(0, std::uint8_t(k), &words[40 * k], 40));
    });
    Receiver r;
    ASSERT_TRUE(receive(rig, r, 0));
    EXPECT_EQ(acks, 5); // header, packet 0, packet 1 twice, packet 2
    // Had the repeat been stored, packet 1 would also fill the place of packet 2 and the words
    // would differ.
    EXPECT_EQ(rig.documentWords(), words);
}

TEST(SdsDriverReceive, AbortGivesNothingAndCancelsOnTheLine)
{
    SamplerRig rig;
    rig.midi.setPeer([&](FakeSampler::Bytes m) { rig.fake->receive(std::move(m)); });
    Receiver r;
    rig.driver.receiveSample(100000, r.completion());
    // Lets the reception get going first, so that the abort meets a driver that is waiting for the
    // sampler.
    rig.main.runUntil([&] { return false; }, std::chrono::milliseconds(20));
    rig.driver.abort();
    ASSERT_TRUE(rig.main.runUntil([&] { return r.result.has_value(); }));
    EXPECT_EQ(r.result->channels, 0);
    EXPECT_EQ(r.result->rate, 0u);
    EXPECT_EQ(r.result->bytes, 0u);
    ASSERT_TRUE(
        rig.fake->waitFor([&] { return rig.fake->handshakesReceived(SdsMessage::kCancel) == 1; }));
    // CANCEL has to be the last message: nothing may follow it on the line.
    EXPECT_EQ(rig.fake->received().back(), SdsMessage::handshake(0, SdsMessage::kCancel, 1));
}

} // namespace sw
