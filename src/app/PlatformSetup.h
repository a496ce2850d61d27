#pragma once

#include "app/Configuration.h"

namespace sw {

// This platform's stand-ins for the defaults that named Windows folders and programs.
PlatformDefaults platformDefaults();

} // namespace sw
