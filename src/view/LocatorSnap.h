#pragma once

#include <cstdint>

namespace sw {

class BoundaryList;
struct SampleDocument;

// The arithmetic of the locator buttons: where a button stands in the sample and which
// boundary it snaps to when released. The left locator ends on a segment start, the right
// one on a boundary or the end sentinel, left < right.
class LocatorSnap {
public:
    // The waveform box: its left edge and width in pixels, and the visible region.
    struct Geometry {
        std::int32_t boxLeft = 0;
        std::int32_t boxWidth = 1;
        std::int64_t viewStart = 0;
        std::int64_t viewLength = 0;
    };

    // Byte position of a button edge at pixel x (the left edge of "L", the right edge of "R").
    static std::int64_t positionAt(const Geometry& g, std::int32_t x);
    // Pixel x of the button edge that stands for a locator.
    static std::int32_t edgeFor(const Geometry& g, std::uint32_t locator);

    // The left locator for a release at byte position p.
    static std::uint32_t snapLeft(const BoundaryList& list, std::int64_t p, std::uint32_t right);
    // The right locator for a release at byte position p.
    static std::uint32_t snapRight(
        const BoundaryList& list, std::int64_t p, std::uint32_t left, std::uint32_t dataLength);

    // Re-snaps both locators with their buttons where they are, right first (as the commands
    // that change the points do), then updates the tempo. The buttons stand for the
    // document's locators when no window shows them.
    static void snapBoth(SampleDocument& doc, std::int64_t leftAt, std::int64_t rightAt);
    static void snapBoth(SampleDocument& doc);
};

} // namespace sw
