#pragma once

#include <string>

namespace sw::cli {

// The output name of a command that writes one sample: it must end in .wav or .aif (any case);
// UsageError otherwise.
void checkWaveOutputName(const std::string& output);

} // namespace sw::cli
