#include "export/DlsWriter.h"

#include "export/RiffWriter.h"
#include "export/SoundFontWriter.h"
#include "util/Rounding.h"

#include <random>
#include <stdexcept>

namespace sw {

namespace {
    using Variant = DlsWriter::Variant;

    struct InfoField {
        const char* id;
        std::uint32_t gigaSize;
        const char* text;
    };

    const InfoField kCollectionInfo[] = {
        { "IARL", 256, "" },
        { "IART", 128, "" },
        { "ICMS", 128, "" },
        { "ICMT", 1024, DlsWriter::kComment },
        { "ICOP", 128, SoundFontWriter::kCopyright },
        { "ICRD", 128, "" },
        { "IENG", 128, "Slicewright" },
        { "IGNR", 128, "" },
        { "IKEY", 128, "" },
        { "IMED", 128, "" },
        { "INAM", 128, "Slicewright Collection" },
        { "IPRD", 128, "" },
        { "ISBJ", 128, "Created by Slicewright" },
        { "ISFT", 128, "Slicewright sample editor" },
        { "ISRC", 128, "" },
        { "ISRF", 128, "" },
        { "ITCH", 128, "" },
    };

    // Dimension-region parameters of a GigaSampler region, first the structure's own size.
    const std::uint32_t kGigaRegionParameters[35] = { 140, 0x0F92504F, 0x80000000, 0, 0, 0, 0,
        0x80000000, 0x01DCB4D7, 0x03E80000, 0xFD968320, 0x80000000, 0x80000000, 0x80000000,
        0xDC2B5F61, 0x03E80000, 0x04B00000, 0x80000000, 0x80000000, 0, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0,
        0, 10, 0, 0, 0, 0, 0, 0, 3, 0x0014017F, 0x00033C80 };

    constexpr std::uint32_t kNoWave = 0xFFFFFFFF;
    constexpr std::uint32_t kWaveSampleSize = 20;
    constexpr std::uint8_t kFileUnityNote = 60;

    // The text, a terminator, and a pad byte that keeps the next chunk on an even offset.
    void dlsText(RiffWriter& riff, const char* id, const std::string& text)
    {
        const auto size = static_cast<std::uint32_t>(text.size() + 1);
        riff.writeId(id);
        riff.writeU32(size);
        riff.write(text.data(), text.size());
        const std::uint8_t zeros[2] = {};
        riff.write(zeros, size % 2 == 1 ? 2 : 1);
    }

    // The text cut or filled to a fixed size, without a terminator.
    void fixedText(
        RiffWriter& riff, const char* id, const std::string& text, std::uint32_t size, char fill)
    {
        std::string field = text.substr(0, size);
        field.resize(size, fill);
        riff.writeId(id);
        riff.writeU32(size);
        riff.write(field.data(), field.size());
    }

    void writeCollectionInfo(RiffWriter& riff, Variant variant)
    {
        riff.beginList("LIST", "INFO");
        for (const InfoField& f : kCollectionInfo) {
            if (variant == Variant::Dls)
                dlsText(riff, f.id, f.text);
            else
                fixedText(riff, f.id, f.text, f.gigaSize, std::string(f.id) == "IARL" ? ' ' : 0);
        }
        riff.endChunk();
    }

    void writeGuid(RiffWriter& riff, const DlsWriter::Guid& id)
    {
        riff.writeId("dlid");
        riff.writeU32(16);
        riff.write(id.data(), id.size());
    }

    void writeU32s(RiffWriter& riff, std::initializer_list<std::uint32_t> values)
    {
        for (const std::uint32_t v : values)
            riff.writeU32(v);
    }

    // Unity note and no loops; GigaSampler adds room for one loop record.
    void writeWaveSample(
        RiffWriter& riff, Variant variant, std::uint8_t unityNote, std::uint32_t options)
    {
        riff.beginChunk("wsmp");
        riff.writeU32(kWaveSampleSize);
        riff.writeU16(unityNote);
        riff.writeU16(0); // fine tune
        writeU32s(riff, { 0, options, 0 }); // attenuation, options, loop count
        if (variant == Variant::GigaSampler)
            writeU32s(riff, { 0, 0, 0, 0 });
        riff.endChunk();
    }

    void writeGigaDimensions(RiffWriter& riff, std::uint32_t k, std::uint8_t unityNote, bool stereo)
    {
        const std::uint32_t regions = stereo ? 2 : 1;
        riff.beginChunk("3lnk");
        riff.writeU32(regions);
        // Five dimension definitions; a stereo region splits on the sample channel.
        const std::uint8_t channelDimension[8] = { 0x80, 0x01, 0x00, 0x01 };
        const std::uint8_t none[8] = {};
        riff.write(stereo ? channelDimension : none, 8);
        for (int d = 1; d < 5; ++d)
            riff.write(none, 8);
        riff.writeU32(k);
        if (stereo)
            riff.writeU32(k);
        for (int i = 0; i < 30; ++i)
            riff.writeU32(kNoWave);
        if (!stereo)
            riff.writeU32(k);
        riff.endChunk();

        riff.beginList("LIST", "3prg");
        for (std::uint32_t r = 0; r < regions; ++r) {
            riff.beginList("LIST", "3ewl");
            writeWaveSample(riff, Variant::GigaSampler, unityNote, 0);
            riff.beginChunk("3ewa");
            for (const std::uint32_t v : kGigaRegionParameters)
                riff.writeU32(v);
            riff.endChunk();
            riff.endChunk();
        }
        riff.endChunk();

        riff.beginList("LIST", "3dnl");
        if (stereo) {
            // A name of three bytes, stored with its pad byte.
            riff.writeId("nam0");
            riff.writeU32(3);
            riff.writeU32(0);
        }
        riff.endChunk();

        riff.writeId("3ddp");
        riff.writeU32(10);
        const std::uint8_t unused[10]
            = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
        riff.write(unused, sizeof unused);
    }

    void writeRegion(RiffWriter& riff, const DlsWriter::Collection& c, std::uint32_t k)
    {
        const DlsWriter::Wave& w = c.waves[k];
        const bool giga = c.variant == Variant::GigaSampler;
        riff.beginList("LIST", "rgn ");
        riff.beginChunk("rgnh");
        for (const std::uint16_t v : { std::uint16_t(w.keyLow), std::uint16_t(w.keyHigh),
                 std::uint16_t(0), std::uint16_t(127), std::uint16_t(1), std::uint16_t(0) })
            riff.writeU16(v);
        riff.endChunk();
        writeWaveSample(riff, c.variant, w.rootKey, 0);
        riff.beginChunk("wlnk");
        riff.writeU16(0); // options
        riff.writeU16(0); // phase group
        writeU32s(riff, { giga ? 0u : 1u, k }); // channel, wave index
        riff.endChunk();
        if (giga)
            writeGigaDimensions(riff, k, w.rootKey, c.channels == 2);
        riff.endChunk();
    }

    void writeInstrument(RiffWriter& riff, const DlsWriter::Collection& c)
    {
        const bool giga = c.variant == Variant::GigaSampler;
        riff.beginList("LIST", "lins");
        riff.beginList("LIST", "ins ");
        if (giga) {
            riff.beginList("LIST", "INFO");
            fixedText(riff, "INAM", c.instrumentName, 64, 0);
            fixedText(riff, "ISFT", DlsWriter::kInstrumentSoftware, 12, 0);
            riff.endChunk();
            writeGuid(riff, c.instrumentId);
        }
        riff.beginChunk("insh");
        writeU32s(riff, { static_cast<std::uint32_t>(c.waves.size()), 0, 0 });
        riff.endChunk();
        riff.beginList("LIST", "lrgn");
        for (std::uint32_t k = 0; k < c.waves.size(); ++k)
            writeRegion(riff, c, k);
        riff.endChunk();
        riff.beginList("LIST", "lart");
        if (giga) {
            riff.beginChunk("3ewg");
            writeU32s(riff, { 0x0000FFFA, 0x0000FFFF });
            riff.writeId("8#LI");
        } else {
            riff.beginChunk("art1");
            writeU32s(riff, { 8, 0 }); // structure size, no connection blocks
        }
        riff.endChunk();
        riff.endChunk();
        if (!giga) {
            riff.beginList("LIST", "INFO");
            riff.endChunk();
        }
        riff.endChunk();
        riff.endChunk();
    }

    void writeSampleGroups(RiffWriter& riff)
    {
        riff.beginList("LIST", "3gri");
        riff.beginList("LIST", "3gnl");
        fixedText(riff, "3gnm", DlsWriter::kSampleGroup, 64, 0);
        riff.endChunk();
        riff.endChunk();
    }

    void writeWave(SafeFileWriter& out, RiffWriter& riff, const DlsWriter::Collection& c,
        std::size_t k, const DlsWriter::DataWriter& data)
    {
        const bool giga = c.variant == Variant::GigaSampler;
        const auto blockAlign = static_cast<std::uint16_t>(2 * c.channels);
        riff.beginList("LIST", "wave");
        riff.beginChunk("fmt ");
        riff.writeU16(1);
        riff.writeU16(static_cast<std::uint16_t>(c.channels));
        writeU32s(riff, { c.sampleRate, c.sampleRate * blockAlign });
        riff.writeU16(blockAlign);
        riff.writeU16(16);
        if (!giga)
            riff.writeU16(0);
        riff.endChunk();
        if (giga) {
            riff.beginList("LIST", "INFO");
            fixedText(riff, "INAM", c.waves[k].name, 64, 0);
            riff.endChunk();
        } else {
            writeWaveSample(riff, c.variant, kFileUnityNote, 1);
        }
        riff.beginChunk("data");
        const std::uint64_t begin = out.tell();
        data(k, out);
        if ((out.tell() - begin) % blockAlign != 0)
            throw FileError("Wave data of a partial frame");
        riff.endChunk();
        if (giga) {
            riff.beginChunk("smpl");
            const auto period = static_cast<std::uint32_t>(
                roundHalfEven(1000000000.0 / static_cast<double>(c.sampleRate)));
            writeU32s(riff, { 0, 0, period, kFileUnityNote });
            for (int i = 0; i < 11; ++i)
                riff.writeU32(0);
            riff.endChunk();
            riff.beginChunk("3gix");
            riff.writeU32(0);
            riff.endChunk();
        } else {
            riff.beginList("LIST", "INFO");
            dlsText(riff, "INAM", c.waves[k].name);
            riff.endChunk();
        }
        riff.endChunk();
    }
} // namespace

void DlsWriter::write(SafeFileWriter& out, const Collection& c, const DataWriter& data)
{
    const bool giga = c.variant == Variant::GigaSampler;
    if (c.channels != 1 && !(giga && c.channels == 2))
        throw std::invalid_argument("DLS waves are mono");
    if (c.sampleRate == 0)
        throw std::invalid_argument("no sample rate");
    RiffWriter riff(out);
    riff.beginList("RIFF", "DLS ");
    writeCollectionInfo(riff, c.variant);
    static const std::uint16_t kDlsVersion[4] = { 0, 1, 1, 0 };
    static const std::uint16_t kGigaVersion[4] = { 0, 1, 57684, 304 };
    riff.beginChunk("vers");
    for (const std::uint16_t v : giga ? kGigaVersion : kDlsVersion)
        riff.writeU16(v);
    riff.endChunk();
    riff.beginChunk("colh");
    riff.writeU32(1);
    riff.endChunk();
    if (giga) {
        writeGuid(riff, c.collectionId);
    } else {
        riff.beginChunk("msyn");
        riff.writeU32(1);
        riff.endChunk();
    }
    writeInstrument(riff, c);
    if (giga)
        writeSampleGroups(riff);

    // The cue offsets are known once the waves are written.
    const auto waves = static_cast<std::uint32_t>(c.waves.size());
    riff.beginChunk("ptbl");
    writeU32s(riff, { 8, waves });
    const std::uint64_t cues = out.tell();
    for (std::uint32_t k = 0; k < waves; ++k)
        riff.writeU32(0);
    riff.endChunk();

    riff.beginList("LIST", "wvpl");
    const std::uint64_t pool = out.tell();
    std::vector<std::uint32_t> offsets;
    for (std::size_t k = 0; k < c.waves.size(); ++k) {
        offsets.push_back(static_cast<std::uint32_t>(out.tell() - pool));
        writeWave(out, riff, c, k, data);
    }
    riff.endChunk();
    riff.endChunk();

    const std::uint64_t end = out.tell();
    out.seek(cues);
    for (const std::uint32_t o : offsets)
        riff.writeU32(o);
    out.seek(end);
}

DlsWriter::Guid DlsWriter::newGuid()
{
    std::random_device source;
    Guid id;
    for (std::size_t i = 0; i < id.size(); i += 4) {
        const std::uint32_t r = source();
        for (std::size_t b = 0; b < 4; ++b)
            id[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
    }
    id[7] = static_cast<std::uint8_t>((id[7] & 0x0F) | 0x40); // version 4, stored little-endian
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80); // RFC 4122 variant
    return id;
}

} // namespace sw
