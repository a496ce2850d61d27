/*
 * Supplies the one shared list of AIFF and WAV, with index 1, WAV, as default.
 */
#include "export/SampleFormats.h"

namespace sw {

const FileTypeList& sampleFormats()
{
    static const FileTypeList list {
        {
            { "AIFF", ".aif", "AIFF (Apple) (*.aif)" },
            { "WAV", ".wav", "Wave (Microsoft) (*.wav)" },
        },
        1,
    };
    return list;
}

} // namespace sw
