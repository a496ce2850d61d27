#include "document/DemoLoop.h"
#include "document/SampleLoader.h"
#include "document/WaveProbe.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

namespace sw {

TEST(DemoLoop, TwoBarsAt120BpmWithItsHits)
{
    const DemoLoop demo = makeDemoLoop(2);
    EXPECT_EQ(demo.samples.size(), 4u * 44100 * 2) << "two bars at 120 BPM are four seconds";
    ASSERT_FALSE(demo.hitFrames.empty());
    // Each hit starts with sound right after silence-ish decay: the onset frame is louder
    // than the frame just before it would be in a slice finder's eyes.
    for (const std::uint32_t f : demo.hitFrames) {
        if (f < 2000)
            continue;
        long before = 0, after = 0;
        for (std::uint32_t i = f - 400; i < f; ++i)
            before += std::abs(demo.samples[2 * i]);
        for (std::uint32_t i = f; i < f + 400; ++i)
            after += std::abs(demo.samples[2 * i]);
        EXPECT_GT(after, before) << "hit at frame " << f;
    }
}

TEST(DemoLoop, WritesFilesThatLoad)
{
    test::ScratchDir dir;
    for (const char* name : { "demo.wav", "demo.aif" }) {
        const std::string path = dir.file(name);
        writeDemoLoop(path, 2);
        const ProbeResult probe = probeWaveFile(path);
        ASSERT_EQ(probe.code, ProbeResult::Accepted) << name;
        SampleDocument doc;
        loadDocument(doc, path, probe.readOnly, true);
        const DemoLoop demo = makeDemoLoop(2);
        ASSERT_EQ(doc.dataLength(), demo.samples.size() * 2);
        EXPECT_TRUE(std::equal(demo.samples.begin(), demo.samples.end(), doc.buffer.samples()))
            << name;
    }
}

} // namespace sw
