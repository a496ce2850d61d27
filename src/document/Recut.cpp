/*
 * Runs the optional hooks in a fixed order, so undo is recorded before findPending is set and the
 * finder starts last.
 */
#include "document/Recut.h"

#include "document/SampleDocument.h"

namespace sw {

void recut(SampleDocument& doc, const PointChangeHooks& hooks)
{
    doc.keepPoints = false;
    if (hooks.recordPointUndo)
        hooks.recordPointUndo(doc);
    doc.findPending = true;
    if (hooks.snapLocators)
        hooks.snapLocators(doc);
    if (hooks.startFinder)
        hooks.startFinder(doc);
}

} // namespace sw
