#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

// The MIDI Sample Dump Standard messages of one channel: building them, and reading what a
// sampler sent. Every reader checks the length first; samplers and other devices on the same
// cable send stray and truncated system-exclusive messages.
class SdsMessage {
public:
    using Bytes = std::vector<std::uint8_t>;

    enum class Kind { Header, Packet, Request, Ack, Nak, Cancel, Wait, Other, Foreign };

    static constexpr std::uint8_t kHeader = 0x01;
    static constexpr std::uint8_t kPacket = 0x02;
    static constexpr std::uint8_t kRequest = 0x03;
    static constexpr std::uint8_t kWait = 0x7C;
    static constexpr std::uint8_t kCancel = 0x7D;
    static constexpr std::uint8_t kNak = 0x7E;
    static constexpr std::uint8_t kAck = 0x7F;

    static constexpr std::size_t kHeaderBytes = 21;
    static constexpr std::size_t kPacketBytes = 127;
    static constexpr std::size_t kRequestBytes = 7;
    static constexpr std::size_t kHandshakeBytes = 6;
    static constexpr std::size_t kWordsPerPacket = 40;
    static constexpr std::size_t kDataOffset = 5;
    static constexpr std::size_t kChecksumOffset = 125;
    static constexpr std::uint8_t kFormat16 = 0x10;

    // Numbers travel in groups of 7 bits, least significant group first.
    static void put7(Bytes& out, std::uint32_t n, int groups);
    static std::uint32_t get7(const std::uint8_t* in, int groups);

    // A 16-bit sample as three bytes of offset binary, left-justified.
    static void encodeWord(std::int16_t s, std::uint8_t* out);
    static std::int16_t decodeWord(const std::uint8_t* in);

    // cc is the MIDI channel minus 1.
    static Bytes header(
        std::uint8_t cc, std::uint32_t number, std::uint32_t periodNs, std::uint32_t words);
    static Bytes request(std::uint8_t cc, std::uint32_t number);
    static Bytes handshake(std::uint8_t cc, std::uint8_t type, std::uint8_t packet);

    // A data packet of up to 40 words, padded with zero bytes; the pad leaves the checksum.
    static Bytes packet(
        std::uint8_t cc, std::uint8_t number, const std::int16_t* words, std::size_t count);

    // What a received message is for channel cc. Foreign: not a Sample Dump message of this
    // channel (another device, another channel, a truncated start). Header, Packet and the
    // handshakes are recognised by their first four bytes only; see the checks below.
    static Kind classify(const std::uint8_t* data, std::size_t size, std::uint8_t cc);

    // The packet number of a handshake or data packet; -1 when the message is too short.
    static int packetNumber(const std::uint8_t* data, std::size_t size);

    // A dump header as the receiver takes it: exactly laid out, F7 in its place.
    struct HeaderFields {
        std::uint8_t format = 0;
        std::uint32_t periodNs = 0;
        std::uint32_t words = 0;
    };
    static bool readHeader(const std::uint8_t* data, std::size_t size, HeaderFields& fields);

    // Decodes the first `count` words (at most 40) of a data packet into `out` and checks the
    // checksum over the header bytes and the bytes of those words. A packet shorter than its
    // full size decodes the missing bytes as zero and never checks as good.
    static bool decodePacket(
        const std::uint8_t* data, std::size_t size, std::size_t count, std::int16_t* out);
};

} // namespace sw
