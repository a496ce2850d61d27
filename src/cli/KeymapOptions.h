#pragma once

#include "cli/ArgParser.h"
#include "cli/OptionHelp.h"
#include "document/KeyMapping.h"

#include <vector>

namespace sw::cli {

// The Keymap settings as options, with their help lines.
const std::vector<OptionHelp>& keymapOptionHelp();
void addKeymapOptions(ArgParser& parser);

// Sets the mapping from them; throws UsageError for values out of range.
void readKeymapOptions(const ArgParser& parser, KeyMapping& mapping);

// Shows the settings for the region's points as the dialog would: false when its warning
// appears (more segments than notes) and OK is refused.
bool keymapFits(KeyMapping& mapping, std::uint32_t regionPoints, bool forTemplate);
// The same, confirming them; throws CommandError with the dialog's warning when OK is refused.
void confirmKeymap(KeyMapping& mapping, std::uint32_t regionPoints, bool forTemplate);

} // namespace sw::cli
