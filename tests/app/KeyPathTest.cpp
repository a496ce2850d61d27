// The keys as the window system delivers them: to the active window, whose shortcuts look
// first, then to the control with the focus. A text field, spin box or combo box keeps what
// is typed into it; the window's keys act only elsewhere.
#include "WaveToolsFixture.h"
#include "app/SliceControls.h"
#include "app/TempoControls.h"
#include "app/TempoPreview.h"
#include "document/SensitivityInput.h"
#include "document/ViewGeometry.h"
#include "editor/MouseTools.h"
#include "editor/WaveTools.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>

namespace sw {

namespace {
    class KeyPathTest : public WaveToolsFixture {
    protected:
        void SetUp() override
        {
            WaveToolsFixture::SetUp();
            openIn(kModes[1]);
            window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            // one bar of two seconds: 120 BPM
            doc().bars = 1;
            window().model().announce(DocumentChange::Tempo);
            window().tempo().updateTempo();
            // a selected segment that Enter would play again, the mouse over another
            doc().selection = SelectedSegment { at(20), at(40), 2, false };
            window().transport().segmentSelected();
            hover(inside(70));
        }

        QDoubleSpinBox* previewBox() { return child<QDoubleSpinBox>("previewTempoSpinBox"); }
        void focusOn(QWidget* w)
        {
            w->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([w] {
                QWidget* f = QApplication::focusWidget();
                return f && (f == w || w->isAncestorOf(f));
            }));
        }
    };

    struct WindowKey {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each would change the document, the tool, the selection or what plays if the window
    // took it.
    const WindowKey kWindowKeys[] = {
        { "Insert", Qt::Key_Insert, {} },
        { "Delete", Qt::Key_Delete, {} },
        { "Space", Qt::Key_Space, {} },
        { "Plus", Qt::Key_Plus, Qt::ShiftModifier },
        { "Minus", Qt::Key_Minus, {} },
        { "Digit", Qt::Key_3, {} },
        { "Enter", Qt::Key_Return, {} },
    };
} // namespace

TEST_F(KeyPathTest, EnterInThePreviewTempoBoxTakesTheTempoAndTheLoopFollows)
{
    act("play-at-tempo")->trigger();
    trigger("play-loop");
    const Transport& transport = window().transport().transport();
    ASSERT_TRUE(transport.looping());
    ASSERT_DOUBLE_EQ(transport.loopScale(), 1.0);
    const int plays = output.plays();

    ASSERT_NO_FATAL_FAILURE(focusOn(previewBox()));
    previewBox()->selectAll();
    for (Qt::Key k : { Qt::Key_9, Qt::Key_6 })
        pressKey(k);
    EXPECT_DOUBLE_EQ(previewBox()->value(), 120.0) << "taken only at Enter";
    pressKey(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(previewBox()->value(), 96.0);
    EXPECT_DOUBLE_EQ(window().tempoPreview().previewTempo(), 96.0);
    // the loop started again at the new tempo, and the selected segment was not replayed
    EXPECT_TRUE(transport.looping());
    EXPECT_DOUBLE_EQ(transport.loopScale(), 1.25);
    EXPECT_EQ(output.plays(), plays + 1);
    EXPECT_FALSE(act("play-selected")->isChecked());
}

TEST_F(KeyPathTest, TheWindowsKeysTypedIntoThePreviewBoxStayThere)
{
    const std::vector<std::uint8_t> before = bytes(0, doc().dataLength());
    const std::string tool = window().tools().tool().id;
    for (const WindowKey& k : kWindowKeys) {
        ASSERT_NO_FATAL_FAILURE(focusOn(previewBox()));
        const int plays = output.plays();
        pressKey(k.key, k.modifiers);
        EXPECT_FALSE(doc().modified) << k.name;
        EXPECT_TRUE(bytes(0, doc().dataLength()) == before) << k.name;
        EXPECT_EQ(window().tools().tool().id, tool) << k.name;
        EXPECT_EQ(doc().selection.start, at(20)) << k.name;
        EXPECT_EQ(output.plays(), plays) << k.name;
    }
    // The same key with the waveform focused is the window's: Insert reverses the segment
    // under the mouse.
    ASSERT_NO_FATAL_FAILURE(focusOn(box()));
    pressKey(Qt::Key_Insert);
    EXPECT_TRUE(doc().modified);
    EXPECT_FALSE(bytes(0, doc().dataLength()) == before);
}

// Delete and Insert work on the segment under the mouse and zoom later around it; a move over
// the bars below the waveform moves that mouse sideways for them and for Space, the bars
// having its width.
TEST_F(KeyPathTest, DeleteAndInsertWorkAtTheMouseAndSetTheZoomCentre)
{
    ASSERT_NO_FATAL_FAILURE(focusOn(box()));
    const auto centreOf
        = [&](int x) { return ViewGeometry::of(doc(), box()->width()).zoomCentre(x); };
    window().waveArea().setZoomCentre(-1);
    const std::vector<std::uint8_t> first = bytes(at(20), at(40));
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(window().waveArea().zoomCentre(), centreOf(inside(70).x()));
    EXPECT_EQ(channelSamples(at(60), at(80)), std::vector<std::int16_t>((at(80) - at(60)) / 4, 0))
        << "the segment under the mouse is silent";

    WaveBox* bars = window().waveArea().barsBox();
    const QPoint overBars(inside(30).x(), bars->height() / 2);
    QMouseEvent move(QEvent::MouseMove, overBars, bars->mapToGlobal(overBars), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bars, &move);
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(window().waveArea().zoomCentre(), centreOf(inside(30).x()));
    EXPECT_FALSE(bytes(at(20), at(40)) == first) << "the segment under the bars' mouse x";
    pressKey(Qt::Key_Space);
    EXPECT_EQ(output.lastPlay(), bytes(at(20), at(40))) << "Space auditions it too";
    trigger("view-zoom-in");
    const ViewGeometry zoomed = ViewGeometry::of(doc(), box()->width());
    EXPECT_NEAR(zoomed.exactPositionAt(box()->width() / 2) / double(doc().dataLength()), 0.30, 0.01)
        << "Zoom In centres where Insert worked";
}

TEST_F(KeyPathTest, DigitsTypedIntoTheSensitivityEditAreItsOwn)
{
    const std::string tool = window().tools().tool().id;
    QString typed;
    QTimer::singleShot(50, [&] {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->objectName(), "sensitivityEdit");
        edit->selectAll();
        for (Qt::Key k : { Qt::Key_3, Qt::Key_7 })
            pressKey(k);
        typed = edit->text();
        EXPECT_EQ(window().tools().tool().id, tool) << "a digit chose a tool";
        pressKey(Qt::Key_Return);
    });
    trigger("slice-sensitivity");
    EXPECT_EQ(typed, "37");
    EXPECT_EQ(child<QSlider>("sensitivitySlider")->value(), SensitivityInput::sliderPosition(37));
    EXPECT_EQ(window().tools().tool().id, tool);
}

} // namespace sw
