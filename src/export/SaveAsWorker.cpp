/*
 * Writes the whole sample through Save's own routine, under builtName().
 */
#include "export/SaveAsWorker.h"

#include "export/SaveSampleWorker.h"

namespace sw {

void SaveAsWorker::execute()
{
    SaveSampleWorker::saveWhole(writer(), builtName());
}

} // namespace sw
