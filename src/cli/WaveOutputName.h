#pragma once

#include <string>
#include <vector>

namespace sw::cli {

// The output name of a command that writes one sample: it must end in .wav or .aif (any case);
// UsageError otherwise.
void checkWaveOutputName(const std::string& output);

// "a, b or c": how the messages list the endings an output may have.
std::string alternatives(const std::vector<std::string>& words);

} // namespace sw::cli
