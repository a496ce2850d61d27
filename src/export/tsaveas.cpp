/*
 * Saves the whole document under the name built for this command.
 */
#include "export/tsaveas.h"

#include "export/tmainsave.h"

namespace sw {

void tsaveas::Execute()
{
    tmainsave::saveWhole(writer(), builtName());
}

} // namespace sw
