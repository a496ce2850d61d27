#pragma once

#include "export/BankFormat.h"
#include "export/FileTypeList.h"

#include <optional>
#include <string>
#include <vector>

namespace sw {

// Every bank format, in the save dialog's order. A new format is one class and one line in
// bankFormats().
const std::vector<const BankFormat*>& bankFormats();

// Their file types, SoundFont 2 the fallback.
const FileTypeList& bankFileTypes();

// "DLS level 1 banks hold 16-bit samples only": why the format cannot take samples of depth,
// or nullopt when it can.
std::optional<std::string> bankDepthLimit(const BankFormat& format, SampleDepth depth);

// By the lower-cased extension of the chosen name; a SoundFont for ".sf2" and anything else.
const BankFormat& bankFormatOf(const std::string& path);

} // namespace sw
