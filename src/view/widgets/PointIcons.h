#pragma once

#include <QImage>

namespace sw {

// The three 15 x 15 pictures at the foot of a point line: an active point, a locked one and a
// disabled one. Drawn in code, once for each device pixel ratio they are shown at.
struct PointIcons {
    QImage sample;
    QImage lock;
    QImage disabled;

    static const PointIcons& instance() { return forRatio(1.0); }
    // The pictures at 15 x 15 logical pixels, each of them ratio device pixels wide.
    static const PointIcons& forRatio(double ratio);
    static constexpr int kSize = 15;
};

} // namespace sw
