/*
 * Flattens a RIFF file into a list of chunks that tests can search by path. riffTree() starts
 * walkRiff() over the whole file; it recurses into RIFF and LIST chunks and appends to one shared
 * vector, which findChunk() and chunkPaths() then read. Structural errors show up as test
 * failures, not as return values.
 */
#pragma once

#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sw::test {

// A RIFF file taken apart for the tests: every chunk with its path of list types
// ("sfbk/INFO/INAM"), the offset of its data and the data itself.
struct RiffChunk {
    // For a list the path ends in its type, and data begins with those four type bytes.
    std::string path;
    std::uint32_t dataOffset;
    Bytes data;
};

inline std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8
        | std::uint32_t(b.at(at + 2)) << 16 | std::uint32_t(b.at(at + 3)) << 24;
}
inline std::uint16_t le16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline std::string text(const Bytes& b, std::size_t at, std::size_t n)
{
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// Walks the chunks between begin and end; lists are entered, their chunks listed after them.
inline void walkRiff(const Bytes& file, std::size_t begin, std::size_t end,
    const std::string& prefix, std::vector<RiffChunk>& out)
{
    std::size_t at = begin;
    while (at + 8 <= end) {
        const std::string id = text(file, at, 4);
        const std::uint32_t size = le32(file, at + 4);
        // ASSERT_LE returns from this call only, so after a failure in a nested list the parent's
        // walk goes on. It also needs a void function, which is why results go to out.
        ASSERT_LE(at + 8 + size, end) << "chunk " << prefix << id << " runs past its parent";
        if (id == "RIFF" || id == "LIST") {
            const std::string type = text(file, at + 8, 4);
            out.push_back({ prefix + type, static_cast<std::uint32_t>(at + 8),
                Bytes(file.begin() + static_cast<long>(at + 8),
                    file.begin() + static_cast<long>(at + 8 + size)) });
            walkRiff(file, at + 12, at + 8 + size, prefix + type + "/", out);
        } else {
            out.push_back({ prefix + id, static_cast<std::uint32_t>(at + 8),
                Bytes(file.begin() + static_cast<long>(at + 8),
                    file.begin() + static_cast<long>(at + 8 + size)) });
        }
        // An odd-sized chunk is followed by a pad byte that its size does not count: 5 data bytes
        // take 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    ASSERT_EQ(at, end) << "bytes left over in " << prefix;
}

inline std::vector<RiffChunk> riffTree(const Bytes& file)
{
    std::vector<RiffChunk> out;
    walkRiff(file, 0, file.size(), "", out);
    return out;
}

// The first match in file order wins. The reference points into tree, so tree must outlive it.
inline const RiffChunk& findChunk(const std::vector<RiffChunk>& tree, const std::string& path)
{
    for (const RiffChunk& c : tree) {
        if (c.path == path)
            return c;
    }
    static const RiffChunk none { "", 0, {} };
    ADD_FAILURE() << "no chunk " << path;
    return none;
}

inline std::vector<std::string> chunkPaths(const std::vector<RiffChunk>& tree)
{
    std::vector<std::string> out;
    for (const RiffChunk& c : tree)
        out.push_back(c.path);
    return out;
}

} // namespace sw::test
