// The zero-crossing snap in the window: the Preferences switch, and the points a drag, the
// add tool and a grid cut put down landing on the crossing before them in every mode.
#include "WaveToolsFixture.h"

#include <QCheckBox>

namespace sw {

namespace {
    // The sign of every channel turns at the frames 30 past each multiple of 60, so a
    // crossing lies at most 60 frames (1.4 ms) back from anywhere.
    constexpr std::uint32_t kTurn = 60;
    constexpr std::uint32_t kTurnPhase = 30;

    class ZeroSnapTools : public WaveToolsFixture {
    protected:
        void switchSnap(bool on)
        {
            answer("PreferencesDialog", "okButton",
                [on](QDialog& d) { d.findChild<QCheckBox*>("snapToZeroBox")->setChecked(on); });
            trigger("file-preferences");
            QTest::qWait(20);
        }

        // The opened sample's data replaced by the turning signal.
        void turningSignal()
        {
            std::int16_t* s = doc().buffer.samples();
            for (std::uint32_t f = 0; f < kFrames; ++f) {
                const bool positive = (f + kTurn - kTurnPhase) / kTurn % 2 == 1;
                for (std::uint32_t c = 0; c < mode.channels; ++c)
                    s[f * mode.channels + c] = static_cast<std::int16_t>(positive ? 900 : -900);
            }
        }

        // On a turn, on its own channel's sample, and moved back by less than a turn's
        // spacing (plus a column's width for where the mouse was).
        void expectOnCrossing(std::uint32_t position, double nearPercent, const char* what)
        {
            const std::uint32_t frameBytes = mode.channels * 2u;
            const std::uint32_t f = position / frameBytes;
            EXPECT_EQ((f + kTurn - kTurnPhase) % kTurn, 0u) << what << " at frame " << f;
            EXPECT_EQ(position % frameBytes, mode.lane()) << what;
            EXPECT_NEAR(double(f), kFrames * nearPercent / 100, kFrames / 900.0 * 2 + kTurn)
                << what;
        }
    };
} // namespace

TEST_F(ZeroSnapTools, DraggedAndAddedPointsLandOnTheCrossingBeforeThem)
{
    EXPECT_FALSE(window().configuration().snapToZero) << "off by default";
    switchSnap(true);
    EXPECT_TRUE(window().configuration().snapToZero);
    for (const Mode& m : kModes) {
        SCOPED_TRACE(m.name);
        openIn(m);
        turningSignal();
        EXPECT_TRUE(doc().snapToZero) << "a load keeps the switch";

        drag(icon(40), QPoint(column(50), iconY()));
        expectOnCrossing(positions(m.mark())[1], 50, "dragged");
        trigger("edit-undo");
        EXPECT_EQ(positions(m.mark())[1], at(40)) << "Undo puts the dragged point back";

        trigger("tool-add");
        click(inside(70));
        ASSERT_EQ(positions(m.mark()).size(), 5u);
        expectOnCrossing(positions(m.mark())[3], 70, "added");
        trigger("tool-select");
    }
}

TEST_F(ZeroSnapTools, AGridCutLandsOnCrossingsAndTheSwitchIsKept)
{
    switchSnap(true);
    openIn(kModes[1]);
    turningSignal();
    doc().bars = 1;
    trigger("process-cut-16ths");
    settle();
    ASSERT_GE(positions(1).size(), 15u);
    // The grid's first point sits on the region's start, which stays.
    for (const std::uint32_t p : positions(1)) {
        if (p > 0) {
            EXPECT_EQ((p / 4 + kTurn - kTurnPhase) % kTurn, 0u) << p;
        }
    }
    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "SnapToZero"), "true");
}

} // namespace sw
