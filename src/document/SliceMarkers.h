#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

struct SampleDocument;

// More markers than the point table holds; what() is the point-limit message.
class MarkerLimitError : public std::runtime_error {
public:
    MarkerLimitError();
};

// The opened file's markers as points of a sample of dataFrames frames: sorted, those at the
// first frame, at or past the end, and repeats left out.
std::vector<std::uint32_t> markerPointFrames(
    const std::vector<std::uint32_t>& markers, std::uint32_t dataFrames);

struct FileMetadata;

// The slices the file's markers make: the markers at distinct frames before the end (a loop's
// own markers on the first frame and the end count for none).
std::uint32_t sliceMarkerCount(const FileMetadata& metadata);
// The status note of a file that has them: "N slice markers in this file"; empty for none.
std::string sliceMarkerNote(const FileMetadata& metadata);

// Use Slice Markers: one locked point per marker of the opened file (per selected channel in
// split mode), with the found points kept at their levels but no longer active, so that
// after Unlock All the slider brings them back. Found points give way when both would not
// fit. Returns false, changing nothing, when the file has no markers; throws MarkerLimitError
// for more markers than the table holds, leaving the points as they were. Notifies the change.
bool useSliceMarkers(SampleDocument& doc);

// The beats of the file's 'acid' chunk as bars of four and the beats left over, with the
// tempo they give; false (nothing changed) when the file gave no beats.
bool useAcidBeats(SampleDocument& doc);

} // namespace sw
