/*
 * Maps the column of the press to a sample position, cut to a whole number.
 */
#include "editor/PlayFromHereGesture.h"

namespace sw {

GestureOutcome PlayFromHereGesture::pressed(const ToolPointer& pointer)
{
    GestureOutcome outcome;
    outcome.playFrom
        = static_cast<std::uint32_t>(PointHits::positionAt(pointer.box, pointer.at.x()));
    return outcome;
}

} // namespace sw
