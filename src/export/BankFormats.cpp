/*
 * Builds the bank formats once, on first use, and answers lookups by file name and sample depth
 * from that one list. The file types are derived from the formats in the same order, so an index
 * found in one is valid in the other.
 */
#include "export/BankFormats.h"

#include "export/DlsBank.h"
#include "export/FileIoNotifier.h"
#include "export/HydrogenKitFormat.h"
#include "export/PinnacleFormat.h"
#include "export/SfzBank.h"
#include "export/SoundFontBank.h"

namespace sw {

namespace {
    // Returns the same object on every call, which lets the type list recognise the fallback by
    // its address.
    const BankFormat& fallback()
    {
        static const SoundFontBank soundFont;
        return soundFont;
    }
} // namespace

const std::vector<const BankFormat*>& bankFormats()
{
    static FileIoNotifier notifier;
    static const DlsBank dls(DlsBank::Variant::Dls);
    static const DlsBank giga(DlsBank::Variant::GigaSampler, &notifier);
    static const PinnacleFormat pinnacle;
    static const SfzBank sfz;
    static const HydrogenKitFormat hydrogen;
    static const std::vector<const BankFormat*> formats { &dls, &giga, &pinnacle, &fallback(), &sfz,
        &hydrogen };
    return formats;
}

const FileTypeList& bankFileTypes()
{
    static const FileTypeList list = [] {
        std::vector<FileType> types;
        std::size_t defaultIndex = 0;
        for (const BankFormat* format : bankFormats()) {
            if (format == &fallback())
                defaultIndex = types.size();
            // The default index was taken before this push, so it is the position the fallback's
            // type gets here.
            types.push_back(format->type());
        }
        return FileTypeList(std::move(types), defaultIndex);
    }();
    return list;
}

std::optional<std::string> bankDepthLimit(const BankFormat& format, SampleDepth depth)
{
    if (format.writesDepth(depth))
        return std::nullopt;
    std::string kind = format.type().name;
    // "GigaSampler" becomes "GigaSampler banks", while a name already ending in " bank" gains only
    // the "s".
    kind += kind.ends_with(" bank") ? "s" : " banks";
    return kind
        + (format.writesDepth(SampleDepth::Pcm24) ? " hold 16-bit and 24-bit samples only"
                                                  : " hold 16-bit samples only");
}

const BankFormat& bankFormatOf(const std::string& path)
{
    const int index = bankFileTypes().indexOf(path);
    // A negative index must be caught before the cast, which would turn it into a huge subscript.
    return index < 0 ? fallback() : *bankFormats()[static_cast<std::size_t>(index)];
}

} // namespace sw
