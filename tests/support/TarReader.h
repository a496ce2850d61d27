/*
 * Unpacks a gzip-compressed archive held in memory in two steps: the whole input is inflated
 * first, then the result is walked in 512-byte blocks, a header followed by padded data for each
 * entry. Format errors are raised as GoogleTest expectations, which do not stop the walk, so a
 * caller gets what was parsed along with the failures.
 */
#pragma once

#include "support/WaveBuilder.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {

// The members of a gzip-compressed ustar archive, read with zlib and checked as a strict
// reader would: header checksums, magic, octal fields, padding and the closing blocks.
struct TarMember {
    std::string name; // prefix/name
    char type;
    unsigned mode;
    Bytes data;
};

// A gzip file is a series of members, each a complete compressed stream with its own check;
// every byte of the file must belong to one.
inline Bytes gunzip(const Bytes& in)
{
    z_stream z {};
    // 15 selects the largest window; adding 16 makes zlib accept only a gzip wrapper.
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    Bytes out;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int status = Z_OK;
    do {
        if (status == Z_STREAM_END) {
            // The reset leaves next_in and avail_in alone, so inflating goes on right behind the
            // previous trailer.
            EXPECT_EQ(inflateReset(&z), Z_OK);
        }
        status = Z_OK;
        // Output is kept before the status is tested, so the last partial buffer counts too.
        // Truncated input ends the loop with an error status instead of spinning.
        while (status == Z_OK) {
            std::uint8_t buffer[65536];
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            status = inflate(&z, Z_NO_FLUSH);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        }
        EXPECT_EQ(status, Z_STREAM_END) << "a member ends early";
    } while (status == Z_STREAM_END && z.avail_in > 0);
    inflateEnd(&z);
    return out;
}

// Reads digits up to the first other character: "0000644" and a NUL give 420. The caller must make
// sure the field lies inside b.
inline unsigned long long tarOctal(const Bytes& b, std::size_t at, std::size_t width)
{
    unsigned long long v = 0;
    std::size_t i = 0;
    for (; i < width && b[at + i] >= '0' && b[at + i] <= '7'; ++i)
        v = v * 8 + (b[at + i] - '0');
    EXPECT_TRUE(i == width || b[at + i] == 0 || b[at + i] == ' ') << "octal field at " << at;
    return v;
}

inline std::vector<TarMember> readTarGz(const Bytes& file)
{
    const Bytes tar = gunzip(file);
    EXPECT_EQ(tar.size() % 512, 0u);
    std::vector<TarMember> members;
    std::size_t at = 0;
    while (at + 512 <= tar.size()) {
        bool zero = true;
        for (std::size_t i = 0; i < 512; ++i)
            zero = zero && tar[at + i] == 0;
        if (zero) {
            for (std::size_t i = at; i < tar.size(); ++i)
                EXPECT_EQ(tar[i], 0) << "data after the end blocks";
            EXPECT_GE(tar.size() - at, 1024u) << "two end blocks";
            return members;
        }
        unsigned sum = 0;
        // The checksum field itself counts as eight spaces, as it did when the sum was made.
        for (std::size_t i = 0; i < 512; ++i)
            sum += (i >= 148 && i < 156) ? ' ' : tar[at + i];
        EXPECT_EQ(tarOctal(tar, at + 148, 8), sum) << "checksum";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tar[at + 257]), 6),
            std::string("ustar\0", 6));
        auto field = [&](std::size_t off, std::size_t width) {
            std::string s(reinterpret_cast<const char*>(&tar[at + off]), width);
            return s.substr(0, s.find('\0'));
        };
        TarMember m;
        const std::string prefix = field(345, 155);
        m.name = (prefix.empty() ? "" : prefix + "/") + field(0, 100);
        m.type = static_cast<char>(tar[at + 156]);
        m.mode = static_cast<unsigned>(tarOctal(tar, at + 100, 8));
        const std::size_t size = tarOctal(tar, at + 124, 12);
        at += 512;
        EXPECT_LE(at + size, tar.size());
        // The expectation above does not return, so the end is clamped to keep the copy inside the
        // archive.
        m.data.assign(tar.begin() + at, tar.begin() + std::min(tar.size(), at + size));
        // Data is padded to whole blocks: size 0 moves on by 0, 1 by 512 and 513 by 1024.
        at += (size + 511) / 512 * 512;
        members.push_back(std::move(m));
    }
    ADD_FAILURE() << "no end blocks";
    return members;
}

} // namespace sw::test
