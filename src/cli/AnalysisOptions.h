#pragma once

#include "cli/ArgParser.h"
#include "cli/OptionHelp.h"
#include "document/AudioImporter.h"
#include "document/SampleDocument.h"
#include "document/SampleLoader.h"
#include "document/TempoDetector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {
class MainThread;
class UserPrompt;
} // namespace sw

namespace sw::cli {

// The options that say how a loop is sliced before a command works on it: what the user
// would set in the window before choosing the command.
struct AnalysisOptions {
    double sensitivity = 50.0; // percent; slider = round(pct / 100 * 65535)
    int bars = 1;
    int beats = 0;
    bool autoBars = false; // --bars auto: bars and beats from the detected tempo
    TempoRange tempoRange;
    std::optional<std::uint32_t> left; // locators, bytes
    std::optional<std::uint32_t> right;
    std::optional<std::string> grid; // one of gridDivisionChoice()
    bool snapZero = false;
    bool smooth = false;
    bool addAtCurrentLength = false;
    std::optional<std::string> pointsFile;
    bool markers = false; // the file's slice markers as the points
    bool barsGiven = false; // --bars or --beats: the file's beats do not replace them
    bool split = false;
    std::string channel = "both"; // "left", "right", "both"
    bool convert = false; // work on a 16-bit copy of a file the reader refuses
    // How a WAV file's data is held: mapped for the commands that only read it.
    SampleMemory memory = SampleMemory::Mapped;

    // The slider position the sensitivity gives.
    std::int32_t sliderPosition() const;
};

// The analysis options with their help lines.
const std::vector<OptionHelp>& analysisOptionHelp();

// Declares the analysis options on a parser.
void addAnalysisOptions(ArgParser& parser);

// Reads and checks them; throws UsageError for values out of range.
AnalysisOptions readAnalysisOptions(const ArgParser& parser);

// Probes and loads the file, then prepares the document as the window would after the user
// set these options: the point search (or grid cut, or point file), the sensitivity, the
// channel mode and channels, bars and beats, the locators snapped to boundaries, the
// tempo, and the BoundaryList. mainThread must be the command line's QueuedMainThread, which
// the search drains. A file the reader refuses is worked on as a 16-bit copy in memory when
// the copy is lossless or --convert was given (what was converted goes to standard error);
// without --convert the refusal names the option. Throws CommandError with the program's
// message on failure. Returns the conversion, when there was one. With --bars auto, or when
// `detected` is given, the tempo is detected from the search's points before any grid cut;
// `detected` receives the estimate.
std::optional<ImportResult> prepareDocument(SampleDocument& doc, const std::string& path,
    const AnalysisOptions& options, MainThread& mainThread, UserPrompt& prompt,
    TempoEstimate* detected = nullptr);

} // namespace sw::cli
