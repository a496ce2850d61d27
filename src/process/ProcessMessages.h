/*
 * Holds the error and status texts of the processing commands, shared by the code that starts a
 * worker and the code that ends it.
 */
#pragma once

namespace sw {

// Shown when most commands fail to start, and by a worker given no message of its own.
inline constexpr const char* kProcessingErrorMessage
    = "A processing error has occured!\r\n\r\nPlease check that there is sufficient disk space "
      "available for temporary \r\nfiles.";
// Replaces the worker's own message when its run ended in std::bad_alloc.
inline constexpr const char* kProcessingOutOfMemoryMessage
    = "A processing error has occured!\r\n\r\nThere is not enough memory for the processed "
      "sample.";
// Replaces it for std::length_error, as thrown by a stereo conversion that would grow too long.
inline constexpr const char* kProcessingTooLongMessage
    = "A processing error has occured!\r\n\r\nThe processed sample would be longer than a "
      "sample may be (2 GB).";
inline constexpr const char* kRandomiseErrorMessage
    = "Cannot create file to perform randomise;\r\nNot enough disk space?";

inline constexpr const char* kNormalisingStatus = "Normalising...";
inline constexpr const char* kInvertingStatus = "Inverting...";
inline constexpr const char* kQuantisingStatus = "Quantising...";
// Shared by the channel conversion and the sample rate change.
inline constexpr const char* kConvertingStatus = "Converting...";
inline constexpr const char* kRandomizingStatus = "Randomizing...";
inline constexpr const char* kRemovingSilenceStatus = "Removing silence...";

} // namespace sw
