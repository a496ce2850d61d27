#pragma once

namespace sw {

inline constexpr const char* kImportTruncatedMessage
    = "Unable to convert file;\r\n\r\nThe file ends before the length its header declares.";
inline constexpr const char* kImportDamagedMessage
    = "Unable to convert file;\r\n\r\nPart of the file is damaged.";
inline constexpr const char* kImportTooLongMessage
    = "Unable to convert file;\r\n\r\nIts 16-bit copy would be longer than 2 GB.";
inline constexpr const char* kImportOutOfMemoryMessage
    = "Unable to convert file;\r\n\r\nThere is not enough memory for its 16-bit copy.";
inline constexpr const char* kImportDecoderMessage
    = "Unable to convert file;\r\n\r\nThe decoder reports: ";
// Added to a refusal on the command line when the file can be converted.
inline constexpr const char* kConvertHint = "add --convert to work on a 16-bit copy";

} // namespace sw
