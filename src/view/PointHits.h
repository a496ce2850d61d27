#pragma once

#include "document/SampleDocument.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

// The waveform box's hit tests: where the mouse lies in the sample, and which point's icon
// (the grab handle at the foot of its line) is under it.
class PointHits {
public:
    static constexpr int kIconSize = 15;

    // The box in pixels and the part of the sample it shows.
    struct Box {
        int width = 1;
        int height = 1;
        VisibleRegion view;
    };

    struct Hit {
        std::uint32_t index = 0; // PointTable slot
        std::uint32_t position = 0;
    };

    enum class Flag { Locked, Disabled };

    // The mouse x kept inside the box: 1 .. W - 1.
    static int clampX(const Box& box, int x);
    // Byte position under column x: x / W * view length + view start.
    static double positionAt(const Box& box, int x);
    // Column of a byte position, rounded.
    static int columnOf(const Box& box, std::uint32_t position);

    // A point's grab columns run from just right of the column before its line to the
    // icon's right edge.
    static bool inGrabColumns(const Box& box, std::uint32_t position, int x);
    // The rows of the icons of a channel mark: the foot of the box for mark 1 (mono, linked,
    // the right channel of split stereo), the foot of the upper half for mark 2.
    static bool inIconBand(const Box& box, std::uint8_t mark, int y);
    // "Work from top": the band along the top of the box, for both marks.
    static bool inTopBand(int y) { return y < kIconSize; }

    // The active point whose icon is under the mouse: of the points shown, the last one in
    // the table whose grab columns hold x and whose band holds y.
    static std::optional<Hit> iconUnder(const SampleDocument& doc, const Box& box, int x, int y);
    // The last table entry with the flag whose grab columns hold x and whose band (or the
    // top band) holds y; disabled points have icons of their own.
    static std::optional<Hit> flaggedUnder(
        const SampleDocument& doc, const Box& box, int x, int y, Flag flag, bool fromTop);

    // The status readout: "s: " and the frame under the mouse, or "p: " and the frame of the
    // point under it.
    static std::string readout(
        const SampleDocument& doc, const Box& box, int x, const std::optional<Hit>& point);
};

} // namespace sw
