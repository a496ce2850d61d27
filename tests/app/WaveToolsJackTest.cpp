// A click with the select tool, heard for real: the window plays into a JACK server (the
// dummy one the test script starts) and a JACK client of the suite records it; what sounds
// is exactly the clicked segment, then silence.
#include "JackWindowFixture.h"
#include "editor/WaveArea.h"
#include "view/PointHits.h"
#include "view/widgets/WaveBox.h"

#include <QAction>

namespace sw {

using WaveToolsJackTest = JackWindowFixture;

TEST_F(WaveToolsJackTest, AClickPlaysExactlyTheClickedSegment)
{
    const std::uint32_t rate = capture->sampleRate();
    const std::uint32_t frames = rate * 2;
    ASSERT_NO_FATAL_FAILURE(openSignal(frames));

    SampleDocument& doc = window().document();
    const std::uint32_t start = (frames / 4) * 4 + 4 * 17; // frames, in bytes
    const std::uint32_t end = (frames / 2) * 4 + 4 * 5;
    setPoints({ start, end });

    WaveBox* box = window().waveBox();
    const PointHits::Box hit = window().waveArea().hitBox();
    const int x = (PointHits::columnOf(hit, start) + PointHits::columnOf(hit, end)) / 2;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
    ASSERT_EQ(doc.selection.start, start);
    ASSERT_EQ(doc.selection.end, end);

    const std::size_t length = (end - start) / 4;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::size_t first = capture->firstSound();
            return first < capture->frames() && capture->frames() >= first + length + rate / 5;
        },
        20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window().findChild<QAction*>("play-selected")->isChecked(); }, 5000))
        << "the end of the segment releases Selected";

    const std::size_t first = capture->firstSound();
    const auto left = capture->channel(0);
    const auto right = capture->channel(1);
    const auto* s = reinterpret_cast<const std::int16_t*>(doc.buffer.data());
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t source = start / 2 + 2 * i;
        if (left[first + i] != s[source] || right[first + i] != s[source + 1]) {
            ADD_FAILURE() << "frame " << i << " of " << length << ": heard " << left[first + i]
                          << "/" << right[first + i] << ", expected " << s[source] << "/"
                          << s[source + 1];
            break;
        }
    }
    for (std::size_t i = first + length; i < left.size(); ++i)
        ASSERT_TRUE(left[i] == 0 && right[i] == 0)
            << "sound after the segment, frame " << i - first;
}

} // namespace sw
