/*
 * Checks the byte layout of sample dump messages against literal bytes, with no driver or port
 * involved. Encoders and decoders are also run against each other, so a change to one must be
 * matched in the other. Damaged or short messages have to be refused.
 */
#include "sampler/SdsMessage.h"

#include <gtest/gtest.h>

namespace sw {

using Bytes = SdsMessage::Bytes;

TEST(SdsMessage, SampleWordsAsThreeBytes)
{
    // The word plus 32768 is split from the top into 7, 7 and 2 bits, the last two shifted up by
    // 5. For 1 that is 0x8001, giving 0x40, 0x00 and 0x20.
    struct Case {
        std::int16_t word;
        Bytes bytes;
    };
    for (const Case& c : { Case { -32768, { 0x00, 0x00, 0x00 } }, Case { 0, { 0x40, 0x00, 0x00 } },
             Case { 32767, { 0x7F, 0x7F, 0x60 } }, Case { 1, { 0x40, 0x00, 0x20 } },
             Case { -1, { 0x3F, 0x7F, 0x60 } } }) {
        std::uint8_t out[3];
        SdsMessage::encodeWord(c.word, out);
        EXPECT_EQ(Bytes(out, out + 3), c.bytes) << c.word;
        EXPECT_EQ(SdsMessage::decodeWord(c.bytes.data()), c.word);
    }
    for (int s = -32768; s <= 32767; ++s) {
        std::uint8_t out[3];
        SdsMessage::encodeWord(static_cast<std::int16_t>(s), out);
        ASSERT_EQ(SdsMessage::decodeWord(out), s);
        // One OR tests the high bit of the three bytes together; a byte with it set would be a
        // MIDI status byte.
        ASSERT_LT(out[0] | out[1] | out[2], 0x80);
    }
}

TEST(SdsMessage, HeaderOfA100WordSampleAt44100)
{
    const Bytes h = SdsMessage::header(3, 300, 22676, 100);
    // Numbers go low seven bits first: 300 = 0x2C + 2 * 128, and 22676 = 0x14 + 0x31 * 128 + 1 *
    // 16384. The loop end repeats the length, 100.
    const Bytes expected { 0xF0, 0x7E, 0x03, 0x01, 0x2C, 0x02, 0x10, 0x14, 0x31, 0x01, 0x64, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x7F, 0xF7 };
    EXPECT_EQ(h, expected);
    SdsMessage::HeaderFields f;
    ASSERT_TRUE(SdsMessage::readHeader(h.data(), h.size(), f));
    EXPECT_EQ(f.periodNs, 22676u);
    EXPECT_EQ(f.words, 100u);
    EXPECT_EQ(f.format, 0x10);
}

TEST(SdsMessage, PacketChecksumAndPadding)
{
    std::int16_t words[20];
    for (int i = 0; i < 20; ++i)
        words[i] = static_cast<std::int16_t>(i * 1000 - 9000);
    const Bytes p = SdsMessage::packet(0, 2, words, 20);
    ASSERT_EQ(p.size(), 127u);
    EXPECT_EQ(p[4], 2);
    // The checksum is the XOR of the bytes from 0x7E to the last data byte: here 0x7E, channel 0,
    // command 0x02 and packet number 2 start it.
    std::uint8_t sum = 0x7E ^ 0x00 ^ 0x02 ^ 0x02;
    for (int i = 5; i < 125; ++i)
        sum ^= p[i];
    EXPECT_EQ(p[125], sum);
    for (int i = 5 + 60; i < 125; ++i)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[126], 0xF7);

    std::int16_t out[40];
    EXPECT_TRUE(SdsMessage::decodePacket(p.data(), p.size(), 20, out));
    EXPECT_EQ(
        std::vector<std::int16_t>(out, out + 20), std::vector<std::int16_t>(words, words + 20));
    Bytes spoiled = p;
    spoiled[10] ^= 1;
    EXPECT_FALSE(SdsMessage::decodePacket(spoiled.data(), spoiled.size(), 20, out));
    // Truncated packets never check as good and read nothing past their end.
    for (std::size_t size : { 0u, 4u, 5u, 60u, 126u })
        EXPECT_FALSE(SdsMessage::decodePacket(p.data(), size, 40, out)) << size;
}

TEST(SdsMessage, ClassifyOnlyTheSampleDumpsOfOurChannel)
{
    // Four bytes settle a Header, so a cut-off one still gets that kind and its length is left to
    // readHeader. An empty message must come out as Foreign by its size alone.
    struct Case {
        Bytes message;
        SdsMessage::Kind kind;
    };
    using K = SdsMessage::Kind;
    for (const Case& c : {
             Case { { 0xF0, 0x7E, 0x00, 0x7F, 0x05, 0xF7 }, K::Ack },
             Case { { 0xF0, 0x7E, 0x00, 0x7E, 0x05, 0xF7 }, K::Nak },
             Case { { 0xF0, 0x7E, 0x00, 0x7D, 0x05, 0xF7 }, K::Cancel },
             Case { { 0xF0, 0x7E, 0x00, 0x7C, 0x05, 0xF7 }, K::Wait },
             Case { { 0xF0, 0x7E, 0x00, 0x01 }, K::Header },
             Case { { 0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7 }, K::Other },
             Case { { 0xF0, 0x7E, 0x01, 0x7F, 0x05, 0xF7 }, K::Foreign }, // other channel
             Case { { 0xF0, 0x43, 0x00, 0x7F, 0x05, 0xF7 }, K::Foreign }, // another maker
             Case { { 0xF0, 0x7E, 0x00 }, K::Foreign }, // truncated
             Case { {}, K::Foreign },
         })
        EXPECT_EQ(SdsMessage::classify(c.message.data(), c.message.size(), 0), c.kind);

    SdsMessage::HeaderFields f;
    Bytes h = SdsMessage::header(0, 1, 22676, 10);
    // A whole header is 21 bytes and ends in 0xF7; one byte fewer or another end byte is refused.
    EXPECT_FALSE(SdsMessage::readHeader(h.data(), 20, f));
    h[20] = 0x00;
    EXPECT_FALSE(SdsMessage::readHeader(h.data(), 21, f));
}

} // namespace sw
