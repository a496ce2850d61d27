/*
 * Holds the fixed texts for failed loads; FileImportSource throws kUnableToLoadMessage alike for a
 * failed open, a file that is not regular and a failed read.
 */
#pragma once

namespace sw {

inline constexpr const char* kUnableToLoadMessage
    = "Unable to load file;\r\n\r\nFile is corrupted or is in an unrecognised format.";
inline constexpr const char* kUnrecognisedTypeMessage
    = "File type is unrecognised;\r\nMust be 16bit uncompressed format";
inline constexpr const char* kOutOfMemoryMessage
    = "Unable to load file;\r\n\r\nThere is not enough memory for its sample data.";
inline constexpr const char* kFileNotFoundMessage
    = "File not found - file may have been moved or deleted";

} // namespace sw
