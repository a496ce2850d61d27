#pragma once

#include "document/SampleDocument.h"

#include <optional>

namespace sw {

// The + and - keys: from the selected segment to the next or the previous segment of the
// loop region, among the boundaries of the channel the selection was made in, wrapping
// from the last segment of the region to the first and back. The segment is cut at the
// locators. Nothing when the region holds no segment.
std::optional<SelectedSegment> nextSegment(const SampleDocument& doc);
std::optional<SelectedSegment> previousSegment(const SampleDocument& doc);

} // namespace sw
