// Auditions while the loop plays, heard for real through the JACK server: three clicked
// segments, Space, Play, then Loop again. Each is heard from its first frame to its last,
// once, with silence between; the loop comes back without a gap. A tempo typed while the
// loop plays, and each play started over another, are heard whole too.
#include "JackWindowFixture.h"
#include "app/TempoControls.h"
#include "app/TempoPreview.h"
#include "editor/WaveArea.h"
#include "export/TempoRender.h"
#include "view/PointHits.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QMouseEvent>

#include <optional>

namespace sw {

namespace {
    class AuditionJackTest : public JackWindowFixture {
    protected:
        // A column inside the segment between two byte positions.
        QPoint between(std::uint32_t from, std::uint32_t to)
        {
            const PointHits::Box hit = window().waveArea().hitBox();
            return QPoint((PointHits::columnOf(hit, from) + PointHits::columnOf(hit, to)) / 2,
                window().waveBox()->height() / 2);
        }
        void hover(QPoint p)
        {
            WaveBox* box = window().waveBox();
            QMouseEvent e(QEvent::MouseMove, p, box->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            QApplication::sendEvent(box, &e);
        }
    };

    // The recording as frames, and the places of the source's frames in it.
    struct Heard {
        std::vector<std::int32_t> left, right;
        const std::int16_t* source = nullptr; // interleaved stereo

        bool silent(std::size_t i) const { return left[i] == 0 && right[i] == 0; }
        bool matches(std::size_t at, std::uint32_t frame) const
        {
            return left[at] == source[2 * frame] && right[at] == source[2 * frame + 1];
        }
        // The first place at or after from where frames [first, last) sound whole.
        std::optional<std::size_t> find(
            std::size_t from, std::uint32_t first, std::uint32_t last) const
        {
            for (std::size_t at = from; at + (last - first) <= left.size(); ++at) {
                std::uint32_t f = first;
                while (f < last && matches(at + (f - first), f))
                    ++f;
                if (f == last)
                    return at;
            }
            return std::nullopt;
        }
    };
} // namespace

TEST_F(AuditionJackTest, AuditionsDuringTheLoopAreHeardWholeAndTheLoopResumesGapless)
{
    const std::uint32_t rate = capture->sampleRate();
    const std::uint32_t frames = rate; // one second
    ASSERT_NO_FATAL_FAILURE(openSignal(frames));
    SampleDocument& doc = window().document();
    // five segments of odd lengths, so that no buffer ends where a segment does
    const std::uint32_t cuts[]
        = { 0, rate / 5 + 7, rate * 7 / 20 + 3, rate / 2 + 11, rate * 13 / 20 + 1, frames };
    setPoints({ cuts[1] * 4, cuts[2] * 4, cuts[3] * 4, cuts[4] * 4 });
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();

    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    trigger("play-loop");
    ASSERT_TRUE(capture->waitForFrames(rate * 3 / 2, std::chrono::seconds(10)));

    // three clicks in a row, each after the one before is heard
    const int clicked[] = { 1, 3, 2 };
    for (int segment : clicked) {
        const QPoint p = between(cuts[segment] * 4, cuts[segment + 1] * 4);
        hover(p);
        const std::size_t since = capture->frames();
        QTest::mouseClick(window().waveBox(), Qt::LeftButton, {}, p);
        ASSERT_EQ(doc.selection.start, cuts[segment] * 4);
        ASSERT_NO_FATAL_FAILURE(waitUntilHeard(since));
    }
    // Space over the last segment, through the key path
    hover(between(cuts[4] * 4, cuts[5] * 4));
    QWidget* focus = QApplication::focusWidget();
    std::size_t since = capture->frames();
    QTest::keyClick(focus ? focus : &window(), Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(waitUntilHeard(since));
    since = capture->frames();
    trigger("play-all");
    ASSERT_NO_FATAL_FAILURE(waitUntilHeard(since));
    trigger("play-loop");
    const std::size_t before = capture->frames();
    ASSERT_TRUE(capture->waitForFrames(before + frames * 3, std::chrono::seconds(10)));
    trigger("play-stop");

    Heard heard { capture->channel(0), capture->channel(1),
        reinterpret_cast<const std::int16_t*>(doc.buffer.data()) };
    const std::size_t first = capture->firstSound();
    ASSERT_LT(first, heard.left.size());

    // The loop ran from frame 0, without a gap, until the first click cut it.
    std::size_t at = first;
    while (at < heard.left.size() && heard.matches(at, std::uint32_t((at - first) % frames)))
        ++at;
    ASSERT_GT(at - first, std::size_t(frames)) << "the loop broke before it went round once";

    struct Audition {
        const char* what;
        std::uint32_t first, last;
    };
    const Audition auditions[] = {
        { "first click", cuts[1], cuts[2] },
        { "second click", cuts[3], cuts[4] },
        { "third click", cuts[2], cuts[3] },
        { "Space", cuts[4], cuts[5] },
        { "Play", 0, frames },
    };
    for (const Audition& a : auditions) {
        const auto found = heard.find(at, a.first, a.last);
        ASSERT_TRUE(found) << a.what << ": not heard whole after frame " << at;
        // Between the end of one and the start of the next there is only silence (the first
        // click may also cut the loop at once).
        for (std::size_t i = at; i < *found; ++i)
            ASSERT_TRUE(heard.silent(i)) << a.what << ": sound before it, at frame " << i;
        at = *found + (a.last - a.first);
        ASSERT_TRUE(at < heard.left.size() && heard.silent(at))
            << a.what << ": no silence after it";
    }

    // The loop again: from frame 0, round three times without a gap.
    while (at < heard.left.size() && heard.silent(at))
        ++at;
    for (std::uint32_t i = 0; i < frames * 3; ++i) {
        ASSERT_TRUE(at + i < heard.left.size() && heard.matches(at + i, i % frames))
            << "the loop broke at frame " << i << " of its " << frames << " frames";
    }
}

// A tempo typed into the preview box while the loop plays at tempo: Enter takes it, and the
// loop starts again at once at that tempo, round after round without a gap.
TEST_F(AuditionJackTest, ATempoTypedWhileTheLoopPlaysRestartsItAtThatTempoGapless)
{
    const std::uint32_t rate = capture->sampleRate();
    const std::uint32_t frames = rate; // one bar of four beats: 240 BPM
    ASSERT_NO_FATAL_FAILURE(openSignal(frames));
    SampleDocument& doc = window().document();
    setPoints({ (rate / 4 + 5) * 4, (rate / 2 + 9) * 4, (rate * 3 / 4 + 2) * 4 });
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();
    doc.bars = 1;
    window().model().announce(DocumentChange::Tempo);
    window().tempo().updateTempo();
    ASSERT_DOUBLE_EQ(doc.tempo, 240.0);
    window().resize(1200, 600); // the tempo panel unfolded
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    act("play-at-tempo")->trigger();
    trigger("play-loop");
    ASSERT_TRUE(capture->waitForFrames(rate * 3 / 2, std::chrono::seconds(10)));

    auto* box = window().findChild<QDoubleSpinBox*>("previewTempoSpinBox");
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([box] {
        QWidget* f = QApplication::focusWidget();
        return f && (f == box || box->isAncestorOf(f));
    }));
    box->selectAll();
    for (Qt::Key k : { Qt::Key_2, Qt::Key_0, Qt::Key_0 })
        pressKey(k);
    const std::size_t since = capture->frames();
    pressKey(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(window().tempoPreview().previewTempo(), 200.0);

    const TempoRendering slower = TempoRender::render(doc, 200.0, GapFill::Silence);
    ASSERT_EQ(slower.channels, 2);
    const std::uint32_t period = slower.frames;
    ASSERT_TRUE(capture->waitForFrames(since + rate + 3 * period, std::chrono::seconds(10)));
    trigger("play-stop");

    Heard heard { capture->channel(0), capture->channel(1), slower.pcm.samples() };
    // the new loop starts within a second of Enter, and goes round three times whole
    std::optional<std::size_t> start;
    for (std::size_t at = since; at < since + rate && !start; ++at) {
        std::uint32_t f = 0;
        while (f < period && heard.matches(at + f, f))
            ++f;
        if (f == period)
            start = at;
    }
    ASSERT_TRUE(start) << "the loop at 200 BPM was not heard whole after Enter";
    for (std::uint32_t i = 0; i < 3 * period; ++i) {
        ASSERT_TRUE(heard.matches(*start + i, i % period))
            << "the loop broke at frame " << i % period << " of round " << i / period + 1;
    }
}

namespace {
    enum class Act { Play, Loop, Click, Space };
    struct Interruption {
        const char* name;
        Act first, then;
    };
    void PrintTo(const Interruption& c, std::ostream* os)
    {
        *os << c.name;
    }

    class InterruptedAudition : public AuditionJackTest,
                                public ::testing::WithParamInterface<Interruption> {
    protected:
        void perform(Act act)
        {
            switch (act) {
            case Act::Play:
                trigger("play-all");
                break;
            case Act::Loop:
                trigger("play-loop");
                break;
            case Act::Click:
                hover(between(m_cuts[1] * 4, m_cuts[2] * 4));
                QTest::mouseClick(
                    window().waveBox(), Qt::LeftButton, {}, between(m_cuts[1] * 4, m_cuts[2] * 4));
                break;
            case Act::Space:
                hover(between(m_cuts[1] * 4, m_cuts[2] * 4));
                pressKey(Qt::Key_Space);
                break;
            }
        }
        std::uint32_t m_cuts[4] {};
    };
} // namespace

// Whatever plays, the next play started over it is heard whole, once: the buffers the first
// one leaves behind count for nothing of the second.
TEST_P(InterruptedAudition, TheSecondIsHeardWholeOnce)
{
    const Interruption& c = GetParam();
    const std::uint32_t rate = capture->sampleRate();
    const std::uint32_t frames = rate;
    ASSERT_NO_FATAL_FAILURE(openSignal(frames));
    SampleDocument& doc = window().document();
    // the clicked and auditioned segment lasts half a second, long enough to be interrupted
    const std::uint32_t cuts[] = { 0, rate / 4 + 7, rate * 3 / 4 + 3, frames };
    std::copy(std::begin(cuts), std::end(cuts), m_cuts);
    setPoints({ cuts[1] * 4, cuts[2] * 4 });
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    ASSERT_TRUE(capture->waitForFrames(rate / 10, std::chrono::seconds(10)));

    const std::size_t before = capture->frames();
    perform(c.first);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::size_t first = capture->firstSound();
            return first >= before && first < capture->frames();
        },
        10000))
        << "the first is not heard";
    QTest::qWait(100);
    const std::size_t since = capture->frames();
    perform(c.then);
    const bool loops = c.then == Act::Loop;
    if (loops) {
        ASSERT_TRUE(capture->waitForFrames(since + rate + 3 * frames, std::chrono::seconds(10)));
        trigger("play-stop");
    } else {
        ASSERT_NO_FATAL_FAILURE(waitUntilHeard(since));
    }

    const Heard heard { capture->channel(0), capture->channel(1),
        reinterpret_cast<const std::int16_t*>(doc.buffer.data()) };
    const bool segment = c.then == Act::Click || c.then == Act::Space;
    const std::uint32_t first = segment ? cuts[1] : 0;
    const std::uint32_t last = segment ? cuts[2] : frames;
    const auto found = heard.find(since, first, last);
    ASSERT_TRUE(found) << "not heard whole";
    if (loops) {
        for (std::uint32_t i = 0; i < 3 * frames; ++i) {
            ASSERT_TRUE(heard.matches(*found + i, i % frames))
                << "the loop broke at frame " << i % frames << " of round " << i / frames + 1;
        }
        return;
    }
    for (std::size_t i = *found + (last - first); i < heard.left.size(); ++i)
        ASSERT_TRUE(heard.silent(i)) << "sound after it, at frame " << i - *found;
}

INSTANTIATE_TEST_SUITE_P(Orders, InterruptedAudition,
    ::testing::Values(Interruption { "SpaceDuringPlay", Act::Play, Act::Space },
        Interruption { "ClickDuringPlay", Act::Play, Act::Click },
        Interruption { "PlayDuringAClickedSegment", Act::Click, Act::Play },
        Interruption { "PlayDuringSpace", Act::Space, Act::Play },
        Interruption { "ClickDuringSpace", Act::Space, Act::Click },
        Interruption { "SpaceDuringAClickedSegment", Act::Click, Act::Space },
        Interruption { "LoopDuringPlay", Act::Play, Act::Loop },
        Interruption { "LoopDuringAClickedSegment", Act::Click, Act::Loop }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace sw
