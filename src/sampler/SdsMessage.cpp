/*
 * Builds the messages of a dump as byte vectors and takes received ones apart again. Apart from
 * packet(), which fills a buffer of fixed size, the builders append through start() and put7(). On
 * the way in, classify() looks at the first four bytes, and readHeader(), packetNumber() and
 * decodePacket() read the rest. No state is kept between calls, so numbering and resending are
 * left to the caller.
 */
#include "sampler/SdsMessage.h"

namespace sw {

namespace {
    constexpr std::uint8_t kSysEx = 0xF0;
    constexpr std::uint8_t kEndOfSysEx = 0xF7;
    constexpr std::uint8_t kNonRealTime = 0x7E;

    void start(SdsMessage::Bytes& out, std::uint8_t cc, std::uint8_t type)
    {
        out.push_back(kSysEx);
        out.push_back(kNonRealTime);
        out.push_back(cc);
        out.push_back(type);
    }
} // namespace

// Bits above 7 * groups are dropped, so three groups hold at most 2097151. In two groups 300 goes
// out as 44, 2, since 300 = 2 * 128 + 44.
void SdsMessage::put7(Bytes& out, std::uint32_t n, int groups)
{
    for (int g = 0; g < groups; ++g)
        out.push_back(static_cast<std::uint8_t>((n >> (7 * g)) & 0x7F));
}

std::uint32_t SdsMessage::get7(const std::uint8_t* in, int groups)
{
    std::uint32_t n = 0;
    for (int g = 0; g < groups; ++g)
        n |= std::uint32_t(in[g] & 0x7F) << (7 * g);
    return n;
}

void SdsMessage::encodeWord(std::int16_t s, std::uint8_t* out)
{
    // Adding 32768 turns the signed range into 0 to 65535, which is then cut into 7, 7 and 2 bits
    // from the top. In hex, 0 becomes 40 00 00 and -1 becomes 3F 7F 60.
    const std::uint32_t u = std::uint32_t(s + 32768);
    out[0] = static_cast<std::uint8_t>(u >> 9);
    out[1] = static_cast<std::uint8_t>((u >> 2) & 0x7F);
    out[2] = static_cast<std::uint8_t>((u & 3) << 5);
}

std::int16_t SdsMessage::decodeWord(const std::uint8_t* in)
{
    const std::int32_t u = ((in[0] & 0x7F) << 9) | ((in[1] & 0x7F) << 2) | ((in[2] & 0x7F) >> 5);
    return static_cast<std::int16_t>(u - 32768);
}

SdsMessage::Bytes SdsMessage::header(
    std::uint8_t cc, std::uint32_t number, std::uint32_t periodNs, std::uint32_t words)
{
    Bytes out;
    out.reserve(kHeaderBytes);
    start(out, cc, kHeader);
    // The offsets in readHeader() follow from this order: format at byte 6, period at 7, length at
    // 10, F7 at 20.
    put7(out, number, 2);
    out.push_back(kFormat16);
    put7(out, periodNs, 3);
    put7(out, words, 3);
    put7(out, 0, 3); // loop start
    put7(out, words, 3); // loop end
    out.push_back(0x7F); // loop off
    out.push_back(kEndOfSysEx);
    return out;
}

SdsMessage::Bytes SdsMessage::request(std::uint8_t cc, std::uint32_t number)
{
    Bytes out;
    start(out, cc, kRequest);
    put7(out, number, 2);
    out.push_back(kEndOfSysEx);
    return out;
}

SdsMessage::Bytes SdsMessage::handshake(std::uint8_t cc, std::uint8_t type, std::uint8_t packet)
{
    Bytes out;
    start(out, cc, type);
    out.push_back(packet & 0x7F);
    out.push_back(kEndOfSysEx);
    return out;
}

SdsMessage::Bytes SdsMessage::packet(
    std::uint8_t cc, std::uint8_t number, const std::int16_t* words, std::size_t count)
{
    Bytes out(kPacketBytes, 0);
    out[0] = kSysEx;
    out[1] = kNonRealTime;
    out[2] = cc;
    out[3] = kPacket;
    out[4] = number & 0x7F;
    // The XOR leaves out F0 and starts with the four bytes after it; decodePacket() has to start
    // from the same ones.
    std::uint8_t sum = kNonRealTime ^ cc ^ kPacket ^ out[4];
    for (std::size_t i = 0; i < count && i < kWordsPerPacket; ++i) {
        std::uint8_t* w = &out[kDataOffset + 3 * i];
        encodeWord(words[i], w);
        sum ^= w[0] ^ w[1] ^ w[2];
    }
    out[kChecksumOffset] = sum & 0x7F;
    out[kPacketBytes - 1] = kEndOfSysEx;
    return out;
}

SdsMessage::Kind SdsMessage::classify(const std::uint8_t* data, std::size_t size, std::uint8_t cc)
{
    // The size test comes first, so data[3] is not read from a shorter message.
    if (size < 4 || data[0] != kSysEx || data[1] != kNonRealTime || data[2] != cc)
        return Kind::Foreign;
    switch (data[3]) {
    case kHeader:
        return Kind::Header;
    case kPacket:
        return Kind::Packet;
    case kRequest:
        return Kind::Request;
    case kAck:
        return Kind::Ack;
    case kNak:
        return Kind::Nak;
    case kCancel:
        return Kind::Cancel;
    case kWait:
        return Kind::Wait;
    default:
        return Kind::Other;
    }
}

int SdsMessage::packetNumber(const std::uint8_t* data, std::size_t size)
{
    return size > 4 ? data[4] : -1;
}

bool SdsMessage::readHeader(const std::uint8_t* data, std::size_t size, HeaderFields& fields)
{
    if (size < kHeaderBytes || data[kHeaderBytes - 1] != kEndOfSysEx)
        return false;
    fields.format = data[6];
    fields.periodNs = get7(data + 7, 3);
    fields.words = get7(data + 10, 3);
    return true;
}

bool SdsMessage::decodePacket(
    const std::uint8_t* data, std::size_t size, std::size_t count, std::int16_t* out)
{
    if (count > kWordsPerPacket)
        count = kWordsPerPacket;
    // Reads past the end give 0, so a word lost to truncation comes out as -32768, the value of
    // three zero bytes.
    auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
    std::uint8_t sum = kNonRealTime ^ at(2) ^ kPacket ^ at(4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t o = kDataOffset + 3 * i;
        const std::uint8_t w[3] = { at(o), at(o + 1), at(o + 2) };
        out[i] = decodeWord(w);
        sum ^= w[0] ^ w[1] ^ w[2];
    }
    // out is already filled when this fails, so the caller has to look at the result before using
    // the words. The size test guards the read of the last byte.
    return size == kPacketBytes && data[kPacketBytes - 1] == kEndOfSysEx
        && sum == at(kChecksumOffset);
}

} // namespace sw
