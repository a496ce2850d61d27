#pragma once

#include "document/KeyMapping.h"
#include "document/SampleDocument.h"
#include "document/SampleLoader.h"
#include "document/SegmentReader.h"
#include "document/WaveProbe.h"
#include "export/WaveWriter.h"
#include "support/WaveBuilder.h"
#include "util/QueuedMainThread.h"
#include "util/Worker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace sw::test {

// A document made in memory: the test signal, all points active, locators over the data.
inline void makeDocument(SampleDocument& doc, std::uint16_t channels, std::uint32_t frames,
    const std::vector<std::uint32_t>& points = {}, const std::vector<std::uint8_t>& marks = {})
{
    doc.format = WaveFormat::pcm16(channels, 44100);
    const auto samples = testSignal(frames, channels);
    doc.buffer.resize(static_cast<std::uint32_t>(samples.size() * 2));
    std::memcpy(doc.buffer.data(), samples.data(), samples.size() * 2);
    doc.points = PointTable {};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint8_t mark = i < marks.size() ? marks[i] : 1;
        doc.points.append(SlicePoint { points[i], 1000, 1, 0, mark, 0 });
    }
    doc.points.setBoundaries(doc.dataLength());
    doc.setSliderPosition(65535);
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();
    doc.view = { 0, doc.dataLength(), doc.dataLength() };
    doc.channelMode = ChannelMode::Linked;
    doc.firstChannel = 1;
    doc.lastChannel = channels == 2 ? 2 : 1;
    doc.documentPresent = true;
    doc.notify(DocumentChange::Points);
}

// The document with its segment reader and Keymap settings, as the main window holds them.
struct ExportBench {
    SampleDocument doc;
    SegmentReader smoother;
    KeyMapping keys;
    WaveWriter writer { doc, smoother, keys };
    QueuedMainThread main;

    template <typename W, typename... Args> void run(Args&&... args)
    {
        bool done = false;
        W worker(main, writer, std::forward<Args>(args)..., [&done] { done = true; });
        worker.start();
        ASSERT_TRUE(main.runUntil([&] { return done; }));
        ASSERT_FALSE(worker.error());
    }
};

// What a written file holds, read back with the program's own reader.
struct ReadBack {
    FileKind kind;
    WaveFormat format;
    Bytes data; // little-endian
};

inline ReadBack readBack(const std::string& path)
{
    const ProbeResult probe = probeWaveFile(path);
    EXPECT_EQ(probe.code, ProbeResult::Accepted) << path;
    SampleDocument doc;
    loadDocument(doc, path, false, true);
    return { probe.kind, doc.format,
        Bytes(doc.buffer.data(), doc.buffer.data() + doc.dataLength()) };
}

// Bytes [offset, offset + length) of the document; with step 2 one channel of stereo data.
inline Bytes slice(
    const SampleDocument& doc, std::uint32_t offset, std::uint32_t length, int step = 1)
{
    Bytes out;
    for (std::uint32_t o = 0; o < length; o += 2) {
        const std::uint32_t at = offset + o * step;
        out.push_back(doc.buffer.data()[at]);
        out.push_back(doc.buffer.data()[at + 1]);
    }
    return out;
}

} // namespace sw::test
