/*
 * Hands the whole sample to SaveSampleWorker::saveWhole under the built name.
 */
#include "export/SaveAsWorker.h"

#include "export/SaveSampleWorker.h"

namespace sw {

void SaveAsWorker::Execute()
{
    SaveSampleWorker::saveWhole(writer(), builtName());
}

} // namespace sw
