// The services the editor's controls share: the document's model, the busy gate and the
// action table.
#include "document/SampleDocument.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace sw {
namespace {

    // One action at the end of a chain: a notice from the document reaches the model, whose
    // stateChanged makes the table update its actions. Each member refers to one declared above
    // it, so the order must stay.
    struct Services {
        SampleDocument doc;
        DocumentModel model { doc };
        BusyGate busy { model };
        ActionTable table { busy };
        QAction action;
        int runs = 0;

        Services()
        {
            // The name is set first because the table later finds the action by it.
            action.setObjectName("edit-something");
            table.add(&action);
            QObject::connect(&model, &DocumentModel::stateChanged, &table, &ActionTable::update);
        }
    };

    // The engine's notices set the commands' states; only the window's own notice refreshes.
    TEST(DocumentModel, EngineNoticesReachTheStateAndAnnouncementsEachKindOnce)
    {
        Services s;
        QSignalSpy points(&s.model, &DocumentModel::pointsChanged);
        QSignalSpy format(&s.model, &DocumentModel::formatChanged);
        QSignalSpy state(&s.model, &DocumentModel::stateChanged);
        s.doc.notify(DocumentChange::Points | DocumentChange::Format);
        EXPECT_EQ(points.count(), 0);
        EXPECT_EQ(format.count(), 0);
        // Two kinds in one notice still give a single state change.
        EXPECT_EQ(state.count(), 1);

        s.model.announce(DocumentChange::Points | DocumentChange::Format);
        EXPECT_EQ(points.count(), 1);
        EXPECT_EQ(format.count(), 1);
        EXPECT_EQ(state.count(), 2);
    }

    TEST(ActionTable, ACommandRunsOnlyWhileTheWindowIsIdle)
    {
        Services s;
        bool loading = false;
        // The job is asked through a reference, so changing loading later changes the gate's
        // answer.
        s.busy.addJob([&] { return loading; });
        s.table.registerCommand("edit-something", [&] { ++s.runs; });
        const struct {
            bool busy;
            bool loading;
            int runs;
        } cases[] = { { false, false, 1 }, { true, false, 0 }, { false, true, 0 } };
        for (const auto& c : cases) {
            s.runs = 0;
            // Set directly and without a notice, so the command is held back only if the gate is
            // asked at the moment of the trigger.
            s.doc.busy = c.busy;
            loading = c.loading;
            s.action.trigger();
            EXPECT_EQ(s.runs, c.runs) << c.busy << c.loading;
        }
    }

    TEST(ActionTable, EveryNoticeSetsTheEnabledState)
    {
        Services s;
        s.table.registerCommand(
            "edit-something", [] {}, [&] { return s.doc.documentPresent; });
        s.doc.documentPresent = true;
        // The kind of notice has nothing to do with the condition. Any notice must make the table
        // ask it again, whether it comes from the document or, as below, from the model.
        s.doc.notify(DocumentChange::Modified);
        EXPECT_TRUE(s.action.isEnabled());
        s.doc.documentPresent = false;
        s.model.announce(DocumentChange::Selection);
        EXPECT_FALSE(s.action.isEnabled());
    }

    TEST(BusyGate, EnteringAndLeavingTellTheWindow)
    {
        Services s;
        QSignalSpy busy(&s.model, &DocumentModel::busyChanged);
        s.busy.enter();
        // The gate sets the document's own flag, so code that knows only the document sees the
        // busy state too.
        EXPECT_TRUE(s.doc.busy);
        EXPECT_FALSE(s.busy.idle());
        s.busy.leave();
        EXPECT_FALSE(s.doc.busy);
        EXPECT_TRUE(s.busy.idle());
        EXPECT_EQ(busy.count(), 2);
    }

} // namespace
} // namespace sw
