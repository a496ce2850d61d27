#pragma once

#include <QImage>

namespace sw {

// The three 15 x 15 pictures at the foot of a point line: an active point, a locked one and a
// disabled one. Drawn once in code.
struct PointIcons {
    QImage sample;
    QImage lock;
    QImage disabled;

    static const PointIcons& instance();
    static constexpr int kSize = 15;
};

} // namespace sw
