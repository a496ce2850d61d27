#pragma once

#include <cstddef>
#include <string>

namespace sw {

// File names are bytes; the text formats the program writes (JSON, XML) are UTF-8, and a
// terminal takes control characters as commands. These put a name into such text.

// Length of the UTF-8 character at text[at], or 0 when none starts there: a stray
// continuation or overlong byte, a surrogate, a code point past U+10FFFF, a cut-off sequence.
std::size_t utf8CharacterLength(const std::string& text, std::size_t at);

bool isValidUtf8(const std::string& text);

// The text with every byte that is not part of a UTF-8 character replaced by U+FFFD.
std::string toValidUtf8(const std::string& text);

// A name as a message shows it: control characters and bytes that are not UTF-8 written as
// \n, \r, \t or \xHH (a backslash as \\), so that the name reads back exactly and cannot
// break the line or steer the terminal.
std::string printableName(const std::string& name);

} // namespace sw
