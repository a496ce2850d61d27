/*
 * Turns a chosen file name into a bank format by comparing its lower-cased extension with a fixed
 * list.
 */
#include "export/BankKind.h"

#include "export/SaveNames.h"

#include <algorithm>
#include <cctype>

namespace sw {

BankKind bankKindOf(const std::string& path)
{
    std::string ext = chosenExtension(path);
    // tolower is undefined for negative values, so each character arrives as an unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".pbf")
        return BankKind::Pinnacle;
    if (ext == ".dls")
        return BankKind::Dls;
    if (ext == ".gig")
        return BankKind::GigaSampler;
    if (ext == ".sfz")
        return BankKind::Sfz;
    if (ext == ".h2drumkit")
        return BankKind::HydrogenKit;
    return BankKind::SoundFont2;
}

} // namespace sw
