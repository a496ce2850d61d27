#pragma once

#include "document/PointChangeHooks.h"

namespace sw {

struct SampleDocument;

// Re-cut (Process > "&Re-cut", Ctrl+R): a new point search from the samples, after the
// undo record of the points and the locator snap. The modified mark stays as it is.
void recut(SampleDocument& doc, const PointChangeHooks& hooks);

} // namespace sw
