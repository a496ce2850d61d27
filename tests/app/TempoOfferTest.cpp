// The detected tempo in the window: the tempo panel's offer while bars and beats are unset,
// taken by a click or by Process > Detect Tempo as if typed, and taken at load by the
// Preferences switch.
#include "WindowFixture.h"
#include "support/FinderFixtures.h"
#include "support/TempoLoops.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace sw {

namespace {
    class TempoOfferTest : public WindowFixture {
    protected:
        std::string loopFile(const char* name, const test::TempoLoopSpec& spec)
        {
            const test::TempoLoop loop = test::makeTempoLoop(spec);
            const std::string path = dir.file(name);
            test::writeBytes(
                path, test::buildWav({ .channels = loop.channels, .samples = loop.samples }));
            return path;
        }

        QLabel* offer() { return child<QLabel>("tempoOffer"); }
        // The offer's words, which the panel shows on two lines.
        std::string offerText() { return offer()->text().replace('\n', ' ').toStdString(); }
        QLabel* tempo() { return child<QLabel>("tempoLabel"); }
        QString bars() { return child<QLabel>("barsLabel")->text(); }
        QString beats() { return child<QLabel>("beatsLabel")->text(); }

        // The panel shows the figure, not the offer.
        void expectNoOffer(const char* when)
        {
            EXPECT_TRUE(offer()->isHidden()) << when;
            EXPECT_FALSE(tempo()->isHidden()) << when;
        }
    };
} // namespace

TEST_F(TempoOfferTest, AnUnsetLoopOffersItsTempoAndAClickTakesItAsTyped)
{
    const struct {
        const char* name;
        test::TempoLoopSpec spec;
        const char* offerText;
        const char* barsText;
        const char* tempoText;
    } cases[] = {
        { "mono.wav", { .bpm = 126.0, .bars = 2 }, "\u2248 126.0 BPM, 2 bars \u2014 click to use",
            "2", "126.00 BPM" },
        { "stereo.wav", { .bpm = 140.0, .bars = 4, .channels = 2 },
            "\u2248 140.0 BPM, 4 bars \u2014 click to use", "4", "140.00 BPM" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(loopFile(c.name, c.spec));
        ASSERT_FALSE(offer()->isHidden());
        EXPECT_TRUE(tempo()->isHidden()) << "the offer stands in the figure's place";
        EXPECT_EQ(offerText(), c.offerText);
        EXPECT_LE(offer()->sizeHint().width(), 2 * tempo()->sizeHint().width())
            << "the offer takes little more room than the figure";
        EXPECT_NE(offer()->font().italic(), tempo()->font().italic()) << "in a style of its own";
        EXPECT_EQ(bars(), "0");

        QTest::mouseClick(offer(), Qt::LeftButton);
        EXPECT_EQ(bars(), c.barsText);
        EXPECT_EQ(beats(), "0");
        EXPECT_EQ(tempo()->text(), c.tempoText);
        expectNoOffer("once taken");
        EXPECT_FALSE(window().undoRecord().available()) << "taking a tempo is no edit";
        EXPECT_FALSE(window().document().modified);
    }
}

// Five minutes of linked stereo: the merge leaves a point a waveform column, which alone
// would read 60 BPM or no beat at all; the offer comes from the search's own points.
TEST_F(TempoOfferTest, ALongLinkedLoopIsCountedFromThePointsBeforeTheMerge)
{
    open(loopFile("long.wav", { .bpm = 120.0, .bars = 150, .channels = 2 }));
    ASSERT_FALSE(offer()->isHidden());
    EXPECT_EQ(offerText(), "\u2248 120.0 BPM, 150 bars \u2014 click to use");
    EXPECT_LT(window().document().points.count(), 600u) << "the merge thinned the points";
}

// A crop runs no search: the offer then counts the points the crop left, moved with the
// sample, and not those the search found in the sample before.
TEST_F(TempoOfferTest, ACroppedLoopIsCountedFromItsOwnPoints)
{
    const test::TempoLoop fast = test::makeTempoLoop({ .bpm = 126.0, .bars = 2 });
    const test::TempoLoop slow = test::makeTempoLoop({ .bpm = 87.0, .bars = 2 });
    std::vector<std::int16_t> joined = fast.samples;
    joined.insert(joined.end(), slow.samples.begin(), slow.samples.end());
    const std::string path = dir.file("joined.wav");
    test::writeBytes(path, test::buildWav({ .channels = 1, .samples = joined }));
    open(path);
    SampleDocument& doc = window().document();
    doc.leftLocator = static_cast<std::uint32_t>(fast.samples.size() * 2);
    doc.rightLocator = doc.dataLength();
    trigger("edit-crop");
    settle();
    ASSERT_EQ(doc.dataLength(), slow.samples.size() * 2);
    ASSERT_FALSE(offer()->isHidden());
    EXPECT_EQ(offerText(), "\u2248 87.0 BPM, 2 bars \u2014 click to use");
}

TEST_F(TempoOfferTest, DetectTempoSetsBarsAndBeatsWhateverTheyWere)
{
    store.writeString(kConfigGroup, "SetOneBar", "true");
    EXPECT_EQ(act("process-detect-tempo")->shortcut(), QKeySequence("Ctrl+Shift+T"));
    EXPECT_FALSE(act("process-detect-tempo")->isEnabled()) << "no document";

    open(loopFile("loop.wav", { .bpm = 126.0, .bars = 2 }));
    EXPECT_EQ(bars(), "1");
    expectNoOffer("bars are set at load");
    trigger("process-detect-tempo");
    EXPECT_EQ(bars(), "2");
    EXPECT_EQ(beats(), "0");
    EXPECT_EQ(tempo()->text(), "126.00 BPM");
    EXPECT_FALSE(window().undoRecord().available());

    // Hits at no steady spacing: nothing is offered, the command says so and changes nothing.
    test::Signal scattered(1, 8 * 44100);
    std::uint32_t x = 7;
    for (std::size_t at = 2000; at < scattered.frames();) {
        x = x * 1664525u + 1013904223u;
        scattered.hit(at, static_cast<std::int16_t>(8000 + (x >> 20)), 1500);
        at += 4000 + (x >> 8) % 27000;
    }
    const std::string noBeat = dir.file("scattered.wav");
    test::writeBytes(noBeat, test::buildWav({ .channels = 1, .samples = scattered.samples }));
    store.writeString(kConfigGroup, "SetOneBar", "false");
    window().configuration().setOneBar = false;
    open(noBeat);
    expectNoOffer("no clear beat");
    trigger("process-detect-tempo");
    EXPECT_EQ(bars(), "0");
    EXPECT_EQ(window().statusText(0), "No clear tempo in the loop region");
}

TEST_F(TempoOfferTest, ThePreferencesSwitchTakesTheTempoOfANewlyOpenedLoop)
{
    EXPECT_FALSE(window().configuration().tempoFromDetection) << "off by default";
    answer("PreferencesDialog", "okButton",
        [](QDialog& d) { d.findChild<QCheckBox*>("tempoFromDetectionBox")->setChecked(true); });
    trigger("file-preferences");
    QTest::qWait(20);
    EXPECT_TRUE(window().configuration().tempoFromDetection);

    open(loopFile("loop.wav", { .bpm = 96.5, .bars = 2, .channels = 2 }));
    EXPECT_EQ(bars(), "2");
    EXPECT_EQ(tempo()->text(), "96.50 BPM");
    expectNoOffer("taken at load");
    EXPECT_FALSE(window().undoRecord().available());

    // Bars unset by hand afterwards: the offer returns, and is not taken by itself.
    QTimer::singleShot(50, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("barsEdit")->setText("0");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    trigger("tempo-bars-beats");
    QTest::qWait(20);
    EXPECT_EQ(bars(), "0");
    EXPECT_FALSE(offer()->isHidden());

    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "TempoFromDetection"), "true");
}

} // namespace sw
