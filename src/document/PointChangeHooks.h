#pragma once

#include <functional>

namespace sw {

struct SampleDocument;

// The seams of the commands that replace the points (Re-cut, the grid cut), filled by the
// window around them. Every hook may be left empty.
struct PointChangeHooks {
    // Called with the document before its points change: with undo on, the point table and
    // its count become the undo point table (kind: change of points only) and Undo is
    // enabled.
    std::function<void(SampleDocument&)> recordPointUndo;
    // Snaps the right and then the left locator to the nearest boundary, as releases of the
    // R and L buttons do, and updates the tempo.
    std::function<void(SampleDocument&)> snapLocators;
    // Starts the point finder, as the paint that sees find pending does.
    std::function<void(SampleDocument&)> startFinder;
};

} // namespace sw
