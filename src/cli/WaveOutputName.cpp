/*
 * Lower-cases the extension of an output name before comparing it, so .WAV passes while .aiff is
 * refused.
 */
#include "cli/WaveOutputName.h"

#include "cli/ArgParser.h"
#include "export/SaveNames.h"

#include <algorithm>
#include <cctype>

namespace sw::cli {

void checkWaveOutputName(const std::string& output)
{
    std::string extension = chosenExtension(output);
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".wav" && extension != ".aif")
        throw UsageError("-o must name a .wav or .aif file");
}

} // namespace sw::cli
