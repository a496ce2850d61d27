#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

class PointTable;
struct SampleDocument;

// The tempos a detection may choose from, in beats per minute.
struct TempoRange {
    double slowest = 60.0;
    double fastest = 200.0;
};

// What the loop region sounds like in 4/4: its tempo and the whole bars and beats it holds.
struct TempoEstimate {
    double tempo = 0.0; // 0: no tempo found
    std::int32_t bars = 0;
    std::int32_t beats = 0;
    double confidence = 0.0; // 0 (a guess) .. 1 (every hit on the beat grid)
    // The region holds whole beats from a beat on: the tempo is its length's, exactly.
    bool wholeBeats = false;

    bool found() const { return tempo > 0.0; }
    // A clear beat and at least one beat in the region: what is offered to the user.
    bool clear() const;
};

// From this confidence on, an estimate is offered to the user as the loop's tempo.
inline constexpr double kConfidentTempo = 0.5;

// The tempo panel's offer of a clear estimate while bars and beats are unset:
// "≈ 126.0 BPM, 2 bars — click to use" (beats beyond the bars follow the bars).
std::string tempoOfferText(const TempoEstimate& estimate);

// The panel offers the estimate: it is clear, and bars and beats are both 0.
bool offersTempo(const SampleDocument& doc, const TempoEstimate& estimate);

// Takes the estimate's bars and beats as if the user had typed them (UpdateTempo); returns
// the new tempo label.
std::string useTempoEstimate(SampleDocument& doc, const TempoEstimate& estimate);

// One hit: its time from the region start and how strongly it marks the beat.
struct TempoOnset {
    double seconds = 0.0;
    double weight = 0.0;
};

// Tempo detection on a list of hits in a region of `regionSeconds`: finds the beat period
// the hits repeat at, chooses among its double and half the one a musician would count
// (strong hits on every beat, few off it, a whole number of bars when that fits), and
// counts the beats of the region.
TempoEstimate estimateTempo(
    std::vector<TempoOnset> onsets, double regionSeconds, const TempoRange& range = {});

// The hits of the document's loop region: the points of a table found in its sample (the
// document's own, or the finder's before a linked merge thinned them), each weighted by its
// level and by the loudness just after it. The table is only read.
std::vector<TempoOnset> regionOnsets(const SampleDocument& doc, const PointTable& points);

// Detection on the document's loop region, from the finder's points: the document's own or
// those the search found before the merge.
TempoEstimate detectTempo(const SampleDocument& doc, const TempoRange& range = {});
TempoEstimate detectTempo(
    const SampleDocument& doc, const PointTable& points, const TempoRange& range = {});

} // namespace sw
