/*
 * Builds the editor's parts on a plain QMainWindow, so that a test can click at percentages of a
 * mono sample and count which actions fired. SetUp makes the actions before the wave area,
 * transport and tools, then shows the window, and fills and lays out the document last. Each
 * trigger adds one to the count kept under the action's id. Labels and actions belong to the
 * window through Qt parenting, while TearDown deletes the tools and the transport itself.
 */
#pragma once

// The wave editor without the window: a document of four points in a plain main window, the
// editor's services, and the actions the editor's controls use, made here by their ids.
#include "audio/NullWaveOut.h"
#include "document/UndoRecord.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/EditorServices.h"
#include "editor/MouseTools.h"
#include "editor/StatusPanels.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"
#include "editor/WaveTools.h"
#include "editor/WindowTransport.h"
#include "support/DocumentFixture.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "view/PointHits.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace sw::test {

class EditorFixture : public ::testing::Test {
public:
    // The count divides by 100, so at() is exact: at(20) is 882 * 20 * 2 = 35280 of 176400 bytes.
    static constexpr std::uint32_t kFrames = 88200;
    // The byte position of a percentage of the mono sample.
    static std::uint32_t at(int percent) { return kFrames / 100 * percent * 2; }

protected:
    void SetUp() override
    {
        // Taken by reference, so the new label is stored in the array that StatusPanels receives
        // next.
        for (QLabel*& label : labels)
            label = new QLabel(&window);
        status = std::make_unique<StatusPanels>(labels);
        services = std::make_unique<EditorServices>(
            EditorServices { model, undo, prompt, *status, busy, table });
        // An action group is exclusive by default, so checking one tool unchecks the one before
        // it.
        auto* tools = new QActionGroup(&window);
        for (const MouseTool& tool : mouseTools()) {
            QAction* a = addAction(tool.id);
            a->setCheckable(true);
            tools->addAction(a);
        }
        for (const char* id : kOtherIds)
            addAction(id);
        for (const char* id : kSwitchIds) {
            addAction(id)->setCheckable(true);
            // setChecked does not emit triggered, so the counts still start at zero.
            table.get(id)->setChecked(true);
        }
        std::array<QAction*, 4> play {};
        for (std::size_t i = 0; i < play.size(); ++i)
            play[i] = addAction(kPlayIds[i]);
        // The order is fixed: the transport needs the area's wave box, and the tools need both.
        area = new WaveArea(*services, window);
        transport = new WindowTransport(doc, *area->waveBox(), output, prompt, play, &window);
        area->time().followTransport(*transport);
        wave = new WaveTools(*services, window, *area, *transport);
        window.resize(900, 500);
        window.show();
        // A test's mouse events need a window that is on screen. If it never appears, the fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        std::vector<std::int16_t> samples(kFrames);
        // A ramp from -10000 to 9900 in steps of 100, repeated every 200 samples. The subtraction
        // is unsigned and wraps for the first 100 values of a ramp; the cast to 16 bits brings the
        // negative number back.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t((i % 200) * 100 - 10000);
        setUpDocument(doc, samples, 1);
        addPoints(doc, { at(20), at(40), at(60), at(80) });
        area->layout();
    }

    void TearDown() override
    {
        window.hide();
        // The tools were built on the transport, so they go first.
        delete wave;
        delete transport;
    }

    QAction* addAction(const char* id)
    {
        auto* action = new QAction(&window);
        // The table is given only the action, so the name has to be set before the add.
        action->setObjectName(id);
        window.addAction(action);
        table.add(action);
        // The lambda keeps the pointer, not a copy of the text, so an id must live as long as its
        // action.
        QObject::connect(action, &QAction::triggered, action, [this, id] { ++triggered[id]; });
        return action;
    }

    WaveBox* box() { return area->waveBox(); }
    int column(int percent) { return PointHits::columnOf(area->hitBox(), at(percent)); }
    // On the icon of the point at a percentage, and in the middle of a segment.
    QPoint icon(int percent) { return QPoint(column(percent) + 5, box()->height() - 5); }
    // The middle of a segment needs a percentage between two points, such as 30 for the one from
    // 20 to 40.
    QPoint inside(int percent) { return QPoint(column(percent), box()->height() / 2); }
    void click(QPoint p, Qt::MouseButton button)
    {
        QTest::mouseMove(box(), p);
        QTest::mousePress(box(), button, {}, p);
        QTest::mouseRelease(box(), button, {}, p);
    }

    static constexpr const char* kOtherIds[]
        = { "edit-lock-all", "edit-unlock-all", "segment-play-sample", "view-zoom-in",
              "view-zoom-out", "view-zoom-1-1", "segment-copy", "segment-paste", "segment-silence",
              "segment-reverse", "edit-add-at-current-length", "view-work-from-top",
              "view-vertical-zoom-in", "view-vertical-zoom-out", "view-vertical-zoom-reset" };
    static constexpr const char* kSwitchIds[] = { "view-sample-icons", "view-lock-icons",
        "view-disabled-icons", "view-segment-bar", "view-region-bar", "view-time-ruler" };
    // SetUp fills the transport's array from this list by index, so both the order and the count
    // of four matter.
    static constexpr const char* kPlayIds[]
        = { "play-all", "play-loop", "play-selected", "play-stop" };

    // Members are built from top to bottom, and several take a reference to one above: the output
    // to the main thread, the model to the document, the gate to the model, the table to the gate.
    // Keep that order.
    QueuedMainThread mainThread;
    NullWaveOut output { mainThread };
    RecordingPrompt prompt;
    SampleDocument doc;
    UndoRecord undo;
    DocumentModel model { doc };
    BusyGate busy { model };
    ActionTable table { busy };
    QMainWindow window;
    StatusPanels::Labels labels {};
    std::unique_ptr<StatusPanels> status;
    std::unique_ptr<EditorServices> services;
    WaveArea* area = nullptr;
    WindowTransport* transport = nullptr;
    WaveTools* wave = nullptr;
    std::map<std::string, int> triggered;
};

} // namespace sw::test
