// Play from here, heard through the JACK server. A click on the time ruler, or Alt+click in
// the wave box with any tool, plays the visible region from the clicked frame to its end,
// once. While Loop plays, the loop goes on from the clicked frame at the next period the
// server takes, without a gap, and keeps going round. Every frame of the sample says its own
// number, so each frame heard is placed exactly.
#include "JackWindowFixture.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"
#include "editor/ZoomCommands.h"
#include "view/PointHits.h"
#include "view/widgets/TimeRuler.h"
#include "view/widgets/WaveBox.h"

#include <QAction>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sw {

namespace {
    // Left counts 1..kSpan, right counts the spans down from -1: a frame heard cut, shifted
    // by a byte or with its channels swapped reads as no frame at all.
    constexpr std::int64_t kSpan = 30000;
    constexpr std::int64_t kSilence = -1;
    constexpr std::int64_t kNoFrame = -2;

    std::vector<std::int16_t> numberedFrames(std::uint32_t frames)
    {
        std::vector<std::int16_t> samples;
        samples.reserve(2 * std::size_t(frames));
        for (std::int64_t i = 0; i < frames; ++i) {
            samples.push_back(static_cast<std::int16_t>(i % kSpan + 1));
            samples.push_back(static_cast<std::int16_t>(-(i / kSpan) - 1));
        }
        return samples;
    }

    // The number of every recorded frame, or kSilence, or kNoFrame.
    std::vector<std::int64_t> heardFrames(const test::JackCapture& capture)
    {
        const auto left = capture.channel(0);
        const auto right = capture.channel(1);
        std::vector<std::int64_t> heard(left.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (left[i] == 0 && right[i] == 0)
                heard[i] = kSilence;
            else if (left[i] >= 1 && left[i] <= kSpan && right[i] <= -1)
                heard[i] = (-std::int64_t(right[i]) - 1) * kSpan + left[i] - 1;
            else
                heard[i] = kNoFrame;
        }
        return heard;
    }

    std::string describe(const std::vector<std::int64_t>& heard, std::size_t at)
    {
        std::ostringstream out;
        out << "at recorded frame " << at << ": ";
        if (at >= heard.size())
            out << "the end of the recording";
        else if (heard[at] == kSilence)
            out << "silence";
        else if (heard[at] == kNoFrame)
            out << "no frame of the sample";
        else
            out << "frame " << heard[at];
        return out.str();
    }

    // How many frames are heard in a row from `at` on, counting up from `first` to `end`;
    // a loop (wrapTo not negative) goes on from wrapTo there.
    std::size_t runFrom(const std::vector<std::int64_t>& heard, std::size_t at, std::int64_t first,
        std::int64_t end, std::int64_t wrapTo)
    {
        std::size_t n = 0;
        std::int64_t expected = first;
        while (at + n < heard.size() && heard[at + n] == expected) {
            ++n;
            if (++expected == end) {
                if (wrapTo < 0)
                    break;
                expected = wrapTo;
            }
        }
        return n;
    }

    std::size_t soundFrom(const std::vector<std::int64_t>& heard, std::size_t at)
    {
        while (at < heard.size() && heard[at] == kSilence)
            ++at;
        return at;
    }

    class PlayFromHereJackTest : public JackWindowFixture {
    protected:
        void SetUp() override
        {
            JackWindowFixture::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            rate = capture->sampleRate();
            ASSERT_NO_FATAL_FAILURE(openSamples(numberedFrames(rate))); // one second
            window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        }

        TimeRuler& ruler() { return *window().waveArea().time().ruler(); }
        PointHits::Box hitBox() { return window().waveArea().hitBox(); }
        // The sample under column x, as a byte position.
        std::uint32_t positionAt(int x)
        {
            const PointHits::Box hit = hitBox();
            return static_cast<std::uint32_t>(
                PointHits::positionAt(hit, PointHits::clampX(hit, x)));
        }
        void clickRuler(int x)
        {
            QTest::mouseClick(&ruler(), Qt::LeftButton, {}, QPoint(x, ruler().height() / 2));
        }

        std::uint32_t rate = 0;
    };

    enum class Click { RulerMark, RulerLastColumn, AltClick };
    struct StoppedCase {
        const char* name;
        Click click;
        const char* tool;
        double across; // where an Alt+click falls, as a part of the box's width
    };
    void PrintTo(const StoppedCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class PlayFromHereWhileStopped : public PlayFromHereJackTest,
                                     public ::testing::WithParamInterface<StoppedCase> { };
} // namespace

// What is heard is the sample from the clicked frame (the start of the frame the clicked
// byte lies in, never past the last one) to the end of the visible region, once, then
// silence; the tool's own click does nothing.
TEST_P(PlayFromHereWhileStopped, PlaysTheVisibleRegionFromTheClickedFrameOnce)
{
    const StoppedCase& c = GetParam();
    SampleDocument& doc = window().document();
    // the middle half of the sample or so: its end is not the sample's
    trigger("view-zoom-in");
    window().zoom().scroll(window().waveBox()->width() / 3);
    const VisibleRegion view = doc.view;
    ASSERT_GT(view.start, 0u);
    ASSERT_LT(view.end, doc.dataLength()) << "the visible region is a part of the sample";
    trigger(c.tool);
    const std::vector<std::uint8_t> sample(doc.buffer.data(), doc.buffer.data() + doc.dataLength());
    const std::uint32_t pointsBefore = doc.points.count();

    WaveBox* box = window().waveBox();
    int x = 0;
    double markSeconds = -1;
    switch (c.click) {
    case Click::RulerMark: {
        // the labelled mark nearest the middle: what the ruler says is heard there
        const std::vector<RulerTick>& ticks = ruler().ticks();
        const RulerTick* mark = nullptr;
        for (const RulerTick& t : ticks) {
            if (t.major && !t.label.empty() && t.column > 1 && t.column < ruler().width() - 2
                && (!mark
                    || std::abs(t.column - ruler().width() / 2)
                        < std::abs(mark->column - ruler().width() / 2)))
                mark = &t;
        }
        ASSERT_NE(mark, nullptr) << "no labelled mark on the ruler";
        x = mark->column;
        markSeconds = QString::fromStdString(mark->label).toDouble();
        break;
    }
    case Click::RulerLastColumn:
        x = ruler().width() - 1;
        break;
    case Click::AltClick:
        // a column whose sample is not the first byte of its frame, so that the alignment
        // shows
        x = static_cast<int>(box->width() * c.across);
        for (int tries = 0; positionAt(x) % 4 == 0 && tries < 8; ++tries)
            ++x;
        ASSERT_NE(positionAt(x) % 4, 0u) << "every column near " << x << " starts a frame";
        break;
    }
    const std::int64_t end = view.end / 4;
    const std::int64_t from
        = std::clamp<std::int64_t>(positionAt(x) / 4, (view.start + 3) / 4, end - 1);

    const std::size_t since = capture->frames();
    if (c.click == Click::AltClick)
        QTest::mouseClick(box, Qt::LeftButton, Qt::AltModifier, QPoint(x, box->height() / 2));
    else
        clickRuler(x);
    EXPECT_TRUE(act("play-all")->isChecked()) << "Play is down while it plays";
    ASSERT_NO_FATAL_FAILURE(waitUntilHeard(since));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !act("play-all")->isChecked(); }, 5000))
        << "the end of the visible region releases Play";

    const std::vector<std::int64_t> heard = heardFrames(*capture);
    const std::size_t first = soundFrom(heard, since);
    ASSERT_EQ(heard[first], from) << describe(heard, first) << "; the click was at column " << x;
    if (markSeconds >= 0) {
        const double columnFrames
            = (PointHits::positionAt(hitBox(), x + 1) - PointHits::positionAt(hitBox(), x)) / 4.0;
        EXPECT_NEAR(double(from), markSeconds * rate, columnFrames + 1)
            << "the mark labelled " << markSeconds << " s";
    }
    const std::size_t run = runFrom(heard, first, from, end, -1);
    ASSERT_EQ(run, std::size_t(end - from)) << "the play from frame " << from << " to " << end
                                            << " broke " << describe(heard, first + run);
    for (std::size_t i = first + run; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], kSilence)
            << "after the end of the visible region, " << describe(heard, i);

    EXPECT_EQ(doc.view.start, view.start) << "the view stays";
    EXPECT_EQ(doc.view.end, view.end) << "the view stays";
    EXPECT_EQ(doc.points.count(), pointsBefore) << "no point added";
    EXPECT_EQ(std::memcmp(doc.buffer.data(), sample.data(), sample.size()), 0)
        << "the sample is untouched";
}

INSTANTIATE_TEST_SUITE_P(Clicks, PlayFromHereWhileStopped,
    ::testing::Values(StoppedCase { "RulerAtALabelledMark", Click::RulerMark, "tool-select", 0 },
        StoppedCase { "RulerAtItsLastColumn", Click::RulerLastColumn, "tool-add", 0 },
        StoppedCase { "AltClickWithTheAddTool", Click::AltClick, "tool-add", 0.4 },
        StoppedCase { "AltClickWithTheZoomTool", Click::AltClick, "tool-zoom", 0.55 },
        StoppedCase { "AltClickWithTheSilenceTool", Click::AltClick, "tool-silence-reverse", 0.7 }),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
    struct LoopCase {
        const char* name;
        double at; // where the ruler is clicked, as a part of the sample
        bool inside; // within the loop region; outside, the loop goes on from its start
    };
    void PrintTo(const LoopCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class PlayFromHereWhileLooping : public PlayFromHereJackTest,
                                     public ::testing::WithParamInterface<LoopCase> { };
} // namespace

// The loop is heard whole up to a period of the server, then from the clicked frame with
// nothing lost, repeated or silent between, and it goes on round the region.
TEST_P(PlayFromHereWhileLooping, TheLoopGoesOnFromTheClickedFrameAtTheNextPeriod)
{
    const LoopCase& c = GetParam();
    SampleDocument& doc = window().document();
    const std::int64_t left = rate / 5 + 11;
    const std::int64_t right = rate * 4 / 5 + 3;
    const std::int64_t loop = right - left;
    doc.leftLocator = static_cast<std::uint32_t>(left * 4);
    doc.rightLocator = static_cast<std::uint32_t>(right * 4);

    const int x = PointHits::columnOf(hitBox(), static_cast<std::uint32_t>(c.at * rate) * 4);
    const std::int64_t clicked = positionAt(x) / 4;
    ASSERT_EQ(clicked >= left && clicked < right, c.inside) << "clicked frame " << clicked;
    const std::int64_t expected = c.inside ? clicked : left;

    trigger("play-loop");
    ASSERT_TRUE(capture->waitForFrames(capture->frames() + 2 * loop, std::chrono::seconds(10)));
    const std::size_t since = capture->frames();
    clickRuler(x);
    EXPECT_TRUE(act("play-loop")->isChecked()) << "Loop plays on";
    EXPECT_FALSE(act("play-all")->isChecked());
    ASSERT_TRUE(capture->waitForFrames(since + rate / 4 + 3 * loop, std::chrono::seconds(10)));
    const std::size_t stopAt = capture->frames();
    trigger("play-stop");

    const std::vector<std::int64_t> heard = heardFrames(*capture);
    const std::size_t first = soundFrom(heard, 0);
    ASSERT_EQ(heard[first], left) << "the loop starts at the left locator";
    const std::size_t jump = first + runFrom(heard, first, left, right, left);
    ASSERT_GE(jump, since) << "the loop broke before the click, " << describe(heard, jump);
    EXPECT_LT(jump, since + rate / 4) << "the loop went on long after the click";
    // The queue is swapped while the server may be in one of its periods: that one period
    // at most is heard silent (a slow build, such as one with the address sanitizer, meets
    // it now and then).
    const std::size_t resumed = soundFrom(heard, jump);
    EXPECT_LE(resumed - jump, capture->periodFrames())
        << resumed - jump << " frames of silence where the loop jumped";
    EXPECT_EQ(resumed % capture->periodFrames(), 0u)
        << "the jump at recorded frame " << resumed << " is not where the server's period of "
        << capture->periodFrames() << " frames begins";
    ASSERT_EQ(heard[resumed], expected)
        << "after the loop's frame " << heard[jump - 1] << ", " << describe(heard, resumed);
    const std::size_t after = runFrom(heard, resumed, expected, right, left);
    EXPECT_GE(resumed + after, stopAt)
        << "the loop from the clicked frame broke " << describe(heard, resumed + after);
    EXPECT_GE(after, std::size_t(right - expected + 2 * loop)) << "it went round twice";
}

INSTANTIATE_TEST_SUITE_P(Places, PlayFromHereWhileLooping,
    ::testing::Values(LoopCase { "InsideTheLoopRegion", 0.62, true },
        LoopCase { "BeforeTheLeftLocator", 0.1, false },
        LoopCase { "AfterTheRightLocator", 0.93, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace sw
