/*
 * Writes a one-instrument bank as a tree of RIFF chunks, branching on the DLS or GigaSampler
 * variant along the way. write() checks the collection, then emits the header chunks, the
 * instrument with its regions, a table of wave offsets and finally the waves, whose sample bytes
 * come from the caller's callback. Regions, offset table and wave pool share one order, so index k
 * means the same wave in all three. The offset table is first written as zeros and filled in at
 * the end, which needs an output that can seek.
 */
#include "export/DlsWriter.h"

#include "export/ByteRecord.h"
#include "export/RiffWriter.h"
#include "export/SoundFontWriter.h"
#include "util/Rounding.h"

#include <random>
#include <stdexcept>

namespace sw {

namespace {
    using Variant = DlsWriter::Variant;

    // One text of the collection's INFO list. gigaSize applies to GigaSampler only, where the
    // field has a fixed width; DLS writes the text at its own length.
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

    const std::uint16_t kDlsVersion[4] = { 0, 1, 1, 0 };
    const std::uint16_t kGigaVersion[4] = { 0, 1, 57684, 304 };

    // Fills the unused wave slots of a GigaSampler region's link table.
    constexpr std::uint32_t kNoWave = 0xFFFFFFFF;
    // The size of the wsmp fields before any loop record: 4 + 2 + 2 + 4 + 4 + 4 = 20 bytes.
    constexpr std::uint32_t kWaveSampleSize = 20;
    // The unity note stored with the wave itself. The key a segment really plays at comes from the
    // wsmp chunk of its region, which takes precedence in DLS.
    constexpr std::uint8_t kFileUnityNote = 60;

    void u32Chunk(RiffWriter& riff, const char* id, std::initializer_list<std::uint32_t> values)
    {
        ByteRecord r;
        for (const std::uint32_t v : values)
            r.u32(v);
        riff.chunk(id, r.bytes());
    }

    // The text and a terminator.
    void dlsText(RiffWriter& riff, const char* id, const std::string& text)
    {
        ByteRecord r;
        r.text(text);
        r.u8(0);
        riff.chunk(id, r.bytes());
    }

    // The text cut or filled to a fixed size, without a terminator.
    void fixedText(
        RiffWriter& riff, const char* id, const std::string& text, std::size_t size, char fill)
    {
        std::string field = text.substr(0, size);
        field.resize(size, fill);
        ByteRecord r;
        r.text(field);
        riff.chunk(id, r.bytes());
    }

    void writeCollectionInfo(RiffWriter& riff, Variant variant)
    {
        riff.beginList("LIST", "INFO");
        for (const InfoField& f : kCollectionInfo) {
            // IARL is the one field padded with spaces instead of zeros. The std::string makes
            // this a comparison of characters, not of pointers.
            if (variant == Variant::Dls)
                dlsText(riff, f.id, f.text);
            else
                fixedText(riff, f.id, f.text, f.gigaSize, std::string(f.id) == "IARL" ? ' ' : 0);
        }
        riff.endChunk();
    }

    void writeGuid(RiffWriter& riff, const DlsWriter::Guid& id)
    {
        riff.chunk("dlid", std::vector<std::uint8_t>(id.begin(), id.end()));
    }

    // Unity note and no loops; GigaSampler adds room for one loop record.
    void writeWaveSample(
        RiffWriter& riff, Variant variant, std::uint8_t unityNote, std::uint32_t options)
    {
        ByteRecord r;
        // Stays 20 for GigaSampler too, although 16 more bytes follow there: the loop count of 0
        // marks them as unused.
        r.u32(kWaveSampleSize);
        r.u16(unityNote);
        r.u16(0); // fine tune
        r.u32(0); // attenuation
        r.u32(options);
        r.u32(0); // loop count
        if (variant == Variant::GigaSampler)
            r.zeros(16);
        riff.chunk("wsmp", r.bytes());
    }

    // Writes the GigaSampler part of region k. The link chunk has the same size in both cases: a
    // count of 4 bytes, 40 bytes of dimension definitions and 32 wave slots of 4 bytes, 172 in
    // all. Stereo uses the first two slots, mono the first and the last, so a change to one branch
    // has to keep the totals equal.
    void writeGigaDimensions(RiffWriter& riff, std::uint32_t k, std::uint8_t unityNote, bool stereo)
    {
        const std::uint32_t regions = stereo ? 2 : 1;
        ByteRecord link;
        link.u32(regions);
        // Five dimension definitions; a stereo region splits on the sample channel.
        if (stereo)
            link.raw({ 0x80, 0x01, 0x00, 0x01, 0, 0, 0, 0 });
        link.zeros(stereo ? 32 : 40);
        link.u32(k);
        if (stereo)
            link.u32(k);
        for (int i = 0; i < 30; ++i)
            link.u32(kNoWave);
        if (!stereo)
            link.u32(k);
        riff.chunk("3lnk", link.bytes());

        riff.beginList("LIST", "3prg");
        // Both stereo regions get the same parameters and, through the link table above, the same
        // wave k, since that one wave holds both channels.
        for (std::uint32_t r = 0; r < regions; ++r) {
            riff.beginList("LIST", "3ewl");
            writeWaveSample(riff, Variant::GigaSampler, unityNote, 0);
            ByteRecord parameters;
            for (const std::uint32_t v : kGigaRegionParameters)
                parameters.u32(v);
            riff.chunk("3ewa", parameters.bytes());
            riff.endChunk();
        }
        riff.endChunk();

        riff.beginList("LIST", "3dnl");
        if (stereo)
            riff.chunk("nam0", { 0, 0, 0 });
        riff.endChunk();
        riff.chunk("3ddp", std::vector<std::uint8_t>(10, 0xFF));
    }

    // Region k maps the keys of wave k to that wave. Its wsmp chunk carries the segment's root
    // key, so the wave plays at its recorded pitch on that key.
    void writeRegion(RiffWriter& riff, const DlsWriter::Collection& c, std::uint32_t k)
    {
        const DlsWriter::Wave& w = c.waves[k];
        const bool giga = c.variant == Variant::GigaSampler;
        riff.beginList("LIST", "rgn ");
        ByteRecord header;
        for (const int v : { int(w.keyLow), int(w.keyHigh), 0, 127, 1, 0 })
            header.u16(static_cast<std::uint16_t>(v)); // keys, velocities, options, key group
        riff.chunk("rgnh", header.bytes());
        writeWaveSample(riff, c.variant, w.rootKey, 0);
        ByteRecord link;
        link.u16(0); // options
        link.u16(0); // phase group
        // DLS treats this as a bit mask, where bit 0 is the left or only channel.
        link.u32(giga ? 0 : 1); // channel
        // An index into the ptbl offset table, so regions and waves must be written in the same
        // order.
        link.u32(k);
        riff.chunk("wlnk", link.bytes());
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
        // The region count, then bank and program number 0. The count has to match the rgn lists
        // written below.
        u32Chunk(riff, "insh", { static_cast<std::uint32_t>(c.waves.size()), 0, 0 });
        riff.beginList("LIST", "lrgn");
        for (std::uint32_t k = 0; k < c.waves.size(); ++k)
            writeRegion(riff, c, k);
        riff.endChunk();
        riff.beginList("LIST", "lart");
        if (giga) {
            ByteRecord group;
            group.u32(0x0000FFFA);
            group.u32(0x0000FFFF);
            group.text("8#LI");
            riff.chunk("3ewg", group.bytes());
        } else {
            u32Chunk(riff, "art1", { 8, 0 }); // structure size, no connection blocks
        }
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

    // Writes wave k as a list of its own: format, data and the variant's extra chunks. The
    // callback decides how long the data is.
    void writeWave(SafeFileWriter& out, RiffWriter& riff, const DlsWriter::Collection& c,
        std::size_t k, const DlsWriter::DataWriter& data)
    {
        const bool giga = c.variant == Variant::GigaSampler;
        const auto blockAlign = static_cast<std::uint16_t>(2 * c.channels);
        riff.beginList("LIST", "wave");
        ByteRecord format;
        // Format 1 is uncompressed PCM.
        format.u16(1);
        format.u16(static_cast<std::uint16_t>(c.channels));
        format.u32(c.sampleRate);
        // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
        format.u32(c.sampleRate * blockAlign);
        format.u16(blockAlign);
        format.u16(16);
        // The extra-size field, which makes the DLS format chunk 18 bytes long instead of 16.
        if (!giga)
            format.u16(0);
        riff.chunk("fmt ", format.bytes());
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
        // A length that is no multiple of the frame size would leave the channels incomplete at
        // the end. The exception leaves write() before the caller can commit the file. A wave of
        // no bytes passes.
        if ((out.tell() - begin) % blockAlign != 0)
            throw FileError("Wave data of a partial frame");
        riff.endChunk();
        if (giga) {
            // The length of one sample in nanoseconds: 44100 Hz gives 22675.74, stored as 22676.
            const auto period = static_cast<std::uint32_t>(
                roundHalfEven(1000000000.0 / static_cast<double>(c.sampleRate)));
            ByteRecord sampler;
            sampler.u32(0); // manufacturer
            sampler.u32(0); // product
            sampler.u32(period);
            sampler.u32(kFileUnityNote);
            // With the 16 bytes above this makes 60: the 36-byte smpl header, its loop count left
            // at 0, and the space of one 24-byte loop record.
            sampler.zeros(44);
            riff.chunk("smpl", sampler.bytes());
            u32Chunk(riff, "3gix", { 0 });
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
    // Both checks come before the first byte is written. Two channels pass for GigaSampler only.
    if (c.channels != 1 && !(giga && c.channels == 2))
        throw std::invalid_argument("DLS waves are mono");
    // The sample period in the smpl chunk divides by the rate.
    if (c.sampleRate == 0)
        throw std::invalid_argument("no sample rate");
    RiffWriter riff(out);
    riff.beginList("RIFF", "DLS ");
    writeCollectionInfo(riff, c.variant);
    ByteRecord version;
    for (const std::uint16_t v : giga ? kGigaVersion : kDlsVersion)
        version.u16(v);
    riff.chunk("vers", version.bytes());
    u32Chunk(riff, "colh", { 1 });
    if (giga)
        writeGuid(riff, c.collectionId);
    else
        u32Chunk(riff, "msyn", { 1 });
    writeInstrument(riff, c);
    if (giga)
        writeSampleGroups(riff);

    // The cue offsets are known once the waves are written.
    const auto waves = static_cast<std::uint32_t>(c.waves.size());
    ByteRecord cues;
    // The size of the table's own header, this field and the count after it, without the offsets.
    cues.u32(8);
    cues.u32(waves);
    // The file position of the first offset: 8 bytes of chunk id and size, then the 8 header bytes
    // now in cues. It has to be worked out before the zeros are appended and before the chunk is
    // written, as both would move it.
    const std::uint64_t cueOffsets = out.tell() + 8 + cues.size();
    cues.zeros(4 * c.waves.size());
    riff.chunk("ptbl", cues.bytes());

    riff.beginList("LIST", "wvpl");
    // Offsets count from here, just behind the list header, so the first wave has offset 0.
    const std::uint64_t pool = out.tell();
    ByteRecord offsets;
    for (std::size_t k = 0; k < c.waves.size(); ++k) {
        offsets.u32(static_cast<std::uint32_t>(out.tell() - pool));
        writeWave(out, riff, c, k, data);
    }
    // Closes the wave pool, and the next call the RIFF chunk around the whole file.
    riff.endChunk();
    riff.endChunk();

    const std::uint64_t end = out.tell();
    // Overwrites exactly the zeros reserved above, 4 bytes per wave, so no chunk size changes.
    // Afterwards the position returns to the end of the file, where the caller expects to go on.
    out.seek(cueOffsets);
    out.write(offsets.bytes().data(), offsets.size());
    out.seek(end);
}

DlsWriter::Guid DlsWriter::newGuid()
{
    std::random_device source;
    Guid id;
    // Four draws of 32 bits fill the 16 bytes.
    for (std::size_t i = 0; i < id.size(); i += 4) {
        const std::uint32_t r = source();
        for (std::size_t b = 0; b < 4; ++b)
            id[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
    }
    // Only the upper four bits are replaced: 0xA7 becomes 0x47.
    id[7] = static_cast<std::uint8_t>((id[7] & 0x0F) | 0x40); // version 4, stored little-endian
    // Replaces the top two bits alone: 0xE5 becomes 0xA5.
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80); // RFC 4122 variant
    return id;
}

} // namespace sw
