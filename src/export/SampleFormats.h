#pragma once

#include "export/FileTypeList.h"

namespace sw {

// The sample formats of the wave saves (Save As, Save Region, the segments, a rendered or
// processed sample) in the save dialog's order; WAV for a name that ends in neither.
const FileTypeList& sampleFormats();

} // namespace sw
