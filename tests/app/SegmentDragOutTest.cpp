// Slices dragged out of the window: the select tool's press on a segment dragged out of the
// box offers the segment (with Ctrl every segment of the loop region) as WAV files, named
// from the segments' numbers, whose bytes are those Save Segment writes.
#include "app/SegmentDragOut.h"
#include "WaveToolsFixture.h"
#include "support/WaveBuilder.h"

#include <QFileInfo>
#include <QMimeData>

#include <gtest/gtest.h>

namespace sw {
namespace {

    class SegmentDragOutTest : public WaveToolsFixture, public ::testing::WithParamInterface<Mode> {
    protected:
        // The files of the drag, or none when no drag started.
        QList<QUrl> dragOut(QPoint from, Qt::KeyboardModifiers modifiers = {})
        {
            QList<QUrl> urls;
            window().segmentDrag().startDrag = [&](std::unique_ptr<QMimeData> data) {
                EXPECT_TRUE(data->hasFormat("text/uri-list"));
                urls = data->urls();
            };
            chooseTool("tool-select");
            press(from, Qt::LeftButton, modifiers);
            // up and out of the box, in steps, as a hand does
            for (const int dy : { -2, -10, -30, -60 }) {
                const QPoint p(from.x(), dy);
                QMouseEvent e(QEvent::MouseMove, p, box()->mapToGlobal(p), Qt::NoButton,
                    Qt::LeftButton, modifiers);
                QApplication::sendEvent(box(), &e);
            }
            release(QPoint(from.x(), -60));
            return urls;
        }

        // What Save Segment writes for the segment under the point.
        test::Bytes savedSegment(QPoint at, const std::string& name)
        {
            chooseTool("tool-save-segment");
            const std::string path = dir.file(name);
            files.answers.push_back(QString::fromStdString(path));
            click(at, Qt::RightButton);
            settle();
            return test::readBytes(path);
        }
    };

    TEST_P(SegmentDragOutTest, TheDraggedSegmentIsTheFileSaveSegmentWrites)
    {
        openIn(GetParam());
        const QList<QUrl> urls = dragOut(inside(30));
        ASSERT_EQ(urls.size(), 1);
        ASSERT_TRUE(urls[0].isLocalFile());
        const QString file = urls[0].toLocalFile();
        const char* name = !mode.split ? "loop2.wav" : mode.upper ? "loop2L.wav" : "loop2R.wav";
        EXPECT_EQ(QFileInfo(file).fileName(), name);
        EXPECT_NE(QFileInfo(file).absolutePath(), QString::fromStdString(dir.path()))
            << "a temporary folder, not the user's";
        const test::Bytes dragged = test::readBytes(file.toStdString());
        EXPECT_EQ(dragged, savedSegment(inside(30), "saved.wav"));
        EXPECT_GT(dragged.size(), 44u);
        EXPECT_TRUE(prompt.empty());
    }

    TEST_P(SegmentDragOutTest, CtrlOffersEverySegmentOfTheLoopRegion)
    {
        openIn(GetParam());
        doc().leftLocator = at(20);
        doc().rightLocator = at(60);
        const QList<QUrl> urls = dragOut(inside(30), Qt::ControlModifier);
        ASSERT_EQ(urls.size(), 2) << "the segments from 20 and from 40 %";
        EXPECT_EQ(test::readBytes(urls[0].toLocalFile().toStdString()),
            savedSegment(inside(30), "first.wav"));
        EXPECT_EQ(test::readBytes(urls[1].toLocalFile().toStdString()),
            savedSegment(inside(50), "second.wav"));
        EXPECT_TRUE(QFileInfo(urls[1].toLocalFile()).fileName().startsWith("loop3"));
    }

    // A press that stays in the box, or another tool's, drags nothing out; the select tool's
    // click still selects and the next press works.
    TEST_P(SegmentDragOutTest, InsideTheBoxNothingIsDraggedOut)
    {
        openIn(GetParam());
        int drags = 0;
        window().segmentDrag().startDrag = [&](std::unique_ptr<QMimeData>) { ++drags; };
        chooseTool("tool-select");
        drag(inside(30), inside(35));
        EXPECT_EQ(drags, 0);
        EXPECT_EQ(doc().selection.start, at(20));
        chooseTool("tool-silence-reverse");
        press(inside(50));
        const QPoint out(inside(50).x(), -60);
        QMouseEvent e(QEvent::MouseMove, out, box()->mapToGlobal(out), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(box(), &e);
        release(out);
        EXPECT_EQ(drags, 0);
    }

    INSTANTIATE_TEST_SUITE_P(Modes, SegmentDragOutTest, ::testing::ValuesIn(kModes),
        [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sw
