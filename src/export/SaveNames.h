#pragma once

#include <cstdint>
#include <string>

namespace sw {

// How the save commands name their files.

// AIFF when the lower-cased name's first ".aif" is its last four characters, else WAV.
bool isAiffName(const std::string& path);

// The extension of the chosen name with its dot (".wav"); empty when the name has none.
std::string chosenExtension(const std::string& path);

// The chosen name minus its last four characters: what the workers build names on.
std::string chosenBase(const std::string& path);

// The name without its extension (see chosenExtension).
std::string withoutExtension(const std::string& path);

// Number of decimal digits of n (1 for 0).
int digitCount(std::uint32_t n);

// base + number with leading zeros to the given digits + channel letter (or none) + extension.
std::string segmentFileName(const std::string& base, std::uint32_t number, int digits,
    char channelLetter, const std::string& extension);

// The save dialogs' file-name box after a change of selection or file type: everything from
// the last "." replaced by the filter's extension; an empty box stays empty.
std::string withFilterExtension(const std::string& text, const std::string& extension);

// The name Save As offers: the document's file name without its last 4 characters when its
// first "." is the fourth character from the end, else the whole name.
std::string saveAsDialogName(const std::string& fileName);

} // namespace sw
