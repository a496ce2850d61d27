/*
 * Accepts an output name whose type is among the sample formats and otherwise throws a usage error
 * listing the endings.
 */
#include "cli/WaveOutputName.h"

#include "cli/ArgParser.h"
#include "export/SampleFormats.h"

namespace sw::cli {

void checkWaveOutputName(const std::string& output)
{
    const FileTypeList& formats = sampleFormats();
    if (formats.indexOf(output) >= 0)
        return;
    throw UsageError("-o must name a " + alternatives(formats.extensionsDefaultFirst()) + " file");
}

std::string alternatives(const std::vector<std::string>& words)
{
    std::string list;
    // One word stands alone, two give "a or b", and no words give an empty string.
    for (std::size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return list;
}

} // namespace sw::cli
