// Each mouse tool's click on the editor alone: what it changes in the document, which command
// it runs, what it asks of the window.
#include "EditorFixture.h"

#include "view/widgets/TimeRuler.h"

#include <QSignalSpy>

#include <functional>

namespace sw::test {
namespace {

    enum class Where { OnIcon, InSegment };

    struct ToolCase {
        const char* name;
        const char* tool;
        Where where;
        Qt::MouseButton button;
        // The command the click runs, if any.
        const char* command;
        // What the click leaves in the document (the point at 40 % is the one under an icon).
        std::function<void(const SampleDocument&, const UndoRecord&)> check;
    };

    const SlicePoint* pointAt(const SampleDocument& doc, std::uint32_t position)
    {
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
            if (doc.points[i].position == position)
                return &doc.points[i];
        return nullptr;
    }

    const auto unchanged = [](const SampleDocument& doc, const UndoRecord& undo) {
        EXPECT_EQ(doc.points.count(), 4u);
        EXPECT_FALSE(undo.available());
    };

    const ToolCase kCases[] = {
        { "SelectChangesNothing", "tool-select", Where::InSegment, Qt::LeftButton, nullptr,
            unchanged },
        { "AddPutsAPointWhereClicked", "tool-add", Where::InSegment, Qt::LeftButton, nullptr,
            [](const SampleDocument& doc, const UndoRecord& undo) {
                EXPECT_EQ(doc.points.count(), 5u);
                EXPECT_TRUE(undo.available());
            } },
        { "AddIgnoresTheRightButton", "tool-add", Where::InSegment, Qt::RightButton, nullptr,
            unchanged },
        { "EnableDisablesThePoint", "tool-enable", Where::OnIcon, Qt::LeftButton, nullptr,
            [](const SampleDocument& doc, const UndoRecord& undo) {
                ASSERT_NE(pointAt(doc, EditorFixture::at(40)), nullptr);
                EXPECT_EQ(pointAt(doc, EditorFixture::at(40))->enabled, 0);
                EXPECT_TRUE(undo.available());
            } },
        { "LockLocksThePoint", "tool-lock", Where::OnIcon, Qt::LeftButton, nullptr,
            [](const SampleDocument& doc, const UndoRecord& undo) {
                ASSERT_NE(pointAt(doc, EditorFixture::at(40)), nullptr);
                EXPECT_NE(pointAt(doc, EditorFixture::at(40))->locked, 0);
                EXPECT_TRUE(undo.available());
            } },
        { "ZoomLeftZoomsIn", "tool-zoom", Where::InSegment, Qt::LeftButton, "view-zoom-in",
            unchanged },
        { "ZoomRightZoomsOut", "tool-zoom", Where::InSegment, Qt::RightButton, "view-zoom-out",
            unchanged },
        { "SilenceLeftSilences", "tool-silence-reverse", Where::InSegment, Qt::LeftButton,
            "segment-silence", unchanged },
        { "SilenceRightReverses", "tool-silence-reverse", Where::InSegment, Qt::RightButton,
            "segment-reverse", unchanged },
        { "CopyLeftCopies", "tool-copy-paste", Where::InSegment, Qt::LeftButton, "segment-copy",
            unchanged },
        { "CopyRightPastes", "tool-copy-paste", Where::InSegment, Qt::RightButton, "segment-paste",
            unchanged },
    };

    class ToolGesture : public EditorFixture, public ::testing::WithParamInterface<ToolCase> { };

    TEST_P(ToolGesture, ClickDoesWhatTheToolIsFor)
    {
        const ToolCase& c = GetParam();
        table.get(c.tool)->trigger();
        const std::map<std::string, int> before = triggered;
        click(c.where == Where::OnIcon ? icon(40) : inside(50), c.button);
        for (const char* command : { "view-zoom-in", "view-zoom-out", "segment-silence",
                 "segment-reverse", "segment-copy", "segment-paste" }) {
            const int runs = triggered[command] - (before.count(command) ? before.at(command) : 0);
            EXPECT_EQ(runs, c.command && std::string(c.command) == command ? 1 : 0) << command;
        }
        c.check(doc, undo);
    }

    INSTANTIATE_TEST_SUITE_P(Tools, ToolGesture, ::testing::ValuesIn(kCases),
        [](const auto& info) { return std::string(info.param.name); });

    // The save tool hands the column to the window's save command; the left button only
    // auditions.
    TEST_F(EditorFixture, SaveSegmentToolAsksForTheSegmentUnderTheRightClick)
    {
        QSignalSpy saves(wave, &WaveTools::saveSegmentAt);
        table.get("tool-save-segment")->trigger();
        click(inside(50), Qt::LeftButton);
        EXPECT_EQ(saves.count(), 0);
        click(inside(50), Qt::RightButton);
        ASSERT_EQ(saves.count(), 1);
        EXPECT_EQ(saves.at(0).at(0).toInt(), inside(50).x());
    }

    // A click of a tool that changed the points redraws once it is done: the window hears one
    // notice of the points, whatever the engine told on its way.
    TEST_F(EditorFixture, AnEditingClickIsAnnouncedOnce)
    {
        QSignalSpy points(&model, &DocumentModel::pointsChanged);
        table.get("tool-enable")->trigger();
        click(icon(40), Qt::LeftButton);
        EXPECT_EQ(points.count(), 1);
    }

    // Play from here: Alt and a press with any tool, or a press on the time ruler, play the
    // visible region from the sample under the mouse; the tool's own click does not happen.
    TEST_F(EditorFixture, AltClickAndTheRulerPlayFromTheSampleUnderTheMouse)
    {
        transport->documentLoaded();
        ASSERT_TRUE(transport->outputOpen());
        const auto sampleAt = [this](int x) {
            return static_cast<std::uint32_t>(PointHits::positionAt(area->hitBox(), x)) & ~1u;
        };
        for (const MouseTool& tool : mouseTools()) {
            table.get(tool.id)->trigger();
            transport->stop();
            const std::map<std::string, int> before = triggered;
            const QPoint p = icon(40);
            QTest::mousePress(box(), Qt::LeftButton, Qt::AltModifier, p);
            QTest::mouseRelease(box(), Qt::LeftButton, Qt::AltModifier, p);
            const Transport& played = transport->transport();
            EXPECT_TRUE(played.button(Transport::Play).down) << tool.id;
            EXPECT_EQ(played.playOrigin(), sampleAt(p.x())) << tool.id;
            EXPECT_EQ(triggered, before) << tool.id << ": no command of the tool";
            EXPECT_EQ(doc.points.count(), 4u) << tool.id;
            EXPECT_EQ(doc.points[2].enabled, 1) << tool.id;
            EXPECT_FALSE(undo.available()) << tool.id;
        }
        transport->stop();
        QWidget* ruler = area->time().ruler();
        ASSERT_TRUE(ruler->isVisible());
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(column(30), 3));
        EXPECT_TRUE(transport->transport().button(Transport::Play).down);
        EXPECT_EQ(transport->transport().playOrigin(), sampleAt(column(30)));
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(column(70), 3));
        EXPECT_EQ(transport->transport().playOrigin(), sampleAt(column(70))) << "again, elsewhere";
    }

} // namespace
} // namespace sw::test
