#pragma once

// The terms the program is passed on under, in the words the About box and --version use;
// LICENSE at the top of the source tree holds the licence's full text.
namespace sw::LicenceNotice {

inline constexpr const char* kCopyright = "Copyright (C) 2026 Quillmoor Software";
inline constexpr const char* kLicence
    = "License GPLv3+: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>";
inline constexpr const char* kFreedom
    = "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.";

} // namespace sw::LicenceNotice
