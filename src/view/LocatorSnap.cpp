/*
 * Converts between button pixels and byte positions, and snaps a released locator to the nearer of
 * the two boundaries around it. Each snap takes the opposite locator as its limit, so the order in
 * which snapBoth() moves them matters.
 */
#include "view/LocatorSnap.h"

#include "document/SampleDocument.h"
#include "document/Tempo.h"
#include "document/ViewGeometry.h"

namespace sw {

namespace {
    // Columns count from the left edge of the box, so callers subtract boxLeft going in and add it
    // coming out.
    ViewGeometry viewOf(const LocatorSnap::Geometry& g)
    {
        return ViewGeometry(g.viewStart, g.viewStart + g.viewLength, 0, g.boxWidth, false);
    }
} // namespace

std::int64_t LocatorSnap::positionAt(const Geometry& g, std::int32_t x)
{
    return viewOf(g).positionAt(x - g.boxLeft);
}

std::int32_t LocatorSnap::edgeFor(const Geometry& g, std::uint32_t locator)
{
    return viewOf(g).columnOf(locator) + g.boxLeft;
}

std::uint32_t LocatorSnap::snapLeft(const BoundaryList& list, std::int64_t p, std::uint32_t right)
{
    const std::uint32_t end = list.count() + 1;
    const auto at = [&](std::uint32_t i) { return static_cast<std::int64_t>(list[i].position); };
    // The scan stops at the first boundary at or past p, or at the right locator; i - 1 is then
    // the candidate. With boundaries 0, 100, 200 and 300 and right at 300, p = 140 returns 100 and
    // p = 160 returns 200, while the midpoint 150 stays at 100.
    std::uint32_t i = 0;
    while (i < end && at(i) < p && list[i].position < right)
        ++i;
    // The comparison below needs a boundary before i, which is missing when p is not past the
    // first one.
    if (i == 0)
        i = 1;
    if (p > at(i - 1) + (at(i) - at(i - 1)) / 2)
        ++i;
    // The left locator never reaches the right one; it may fall back to the start sentinel.
    if (i > 1 && (list[i - 1].position & ~3u) >= (right & ~3u))
        --i;
    return list[i - 1].position;
}

std::uint32_t LocatorSnap::snapRight(
    const BoundaryList& list, std::int64_t p, std::uint32_t left, std::uint32_t dataLength)
{
    const std::uint32_t end = list.count() + 1;
    const auto at = [&](std::uint32_t i) { return static_cast<std::int64_t>(list[i].position); };
    // Scans down from the last boundary before the end sentinel, so e + 1 below is at most that
    // sentinel.
    std::uint32_t e = list.count();
    while (e > 0 && at(e) > p && list[e].position > left)
        --e;
    if (p > at(e) + (at(e + 1) - at(e)) / 2)
        ++e;
    // Positions are compared rounded down to multiples of 4, so a boundary in the same 4-byte
    // group as the left locator is passed over.
    if ((list[e].position & ~3u) <= (left & ~3u))
        ++e;
    // Past the end sentinel lies no boundary.
    if (e > end || list[e].position > dataLength)
        e = end;
    return list[e].position;
}

void LocatorSnap::snapBoth(SampleDocument& doc, std::int64_t leftAt, std::int64_t rightAt)
{
    doc.rightLocator = snapRight(doc.boundaries, rightAt, doc.leftLocator, doc.dataLength());
    UpdateTempo(doc);
    // Uses the right locator just stored, so the left one is limited by its new place.
    doc.leftLocator = snapLeft(doc.boundaries, leftAt, doc.rightLocator);
    UpdateTempo(doc);
}

void LocatorSnap::snapBoth(SampleDocument& doc)
{
    snapBoth(doc, doc.leftLocator, doc.rightLocator);
}

} // namespace sw
