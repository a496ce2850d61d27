#pragma once

#include <QImage>

namespace sw {

// The three 15 x 15 pictures at the foot of a point line: Image1 marks an active point,
// Image2 a locked one, Image3 a disabled one. Drawn once in code.
struct PointIcons {
    QImage sample; // Image1
    QImage lock; // Image2
    QImage disabled; // Image3

    static const PointIcons& instance();
    static constexpr int kSize = 15;
};

} // namespace sw
