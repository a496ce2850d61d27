#include "util/TarGzWriter.h"

#include "util/TempFile.h"
#include "util/ThreadPool.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sw {

namespace {
    constexpr std::size_t kBlock = 512;
    // Archives end on a whole record of 20 blocks, as tar itself writes them.
    constexpr std::size_t kRecord = 20 * kBlock;
    // The fastest level that compresses, of a compressor fast on sample data (which barely
    // compresses): a kit then takes little longer than the same samples written as plain
    // files, even on two processors.
    constexpr int kLevel = 1;
    constexpr std::uint32_t kLevelBufferBytes = ISAL_DEF_LVL1_DEFAULT;
    // Room beyond the input for a part that does not compress: its stored blocks' headers
    // and the gzip header and trailer.
    constexpr std::size_t kSlackBytes = 4096;
    // Parts compressed at once: enough for every processor, few enough to bound the memory.
    constexpr std::size_t kMostPartsInFlight = 16;

    // Fills the digits from the right, with leading zeros: 0644 in a field of 8 becomes "0000644"
    // and a zero byte. Whatever is left of the value after the loop did not fit; a field of 12
    // holds 11 digits, so sizes end just below 8 GiB.
    void putOctal(std::uint8_t* field, std::size_t width, std::uint64_t value)
    {
        // width - 1 digits and a terminating zero byte.
        std::uint8_t* end = field + width - 1;
        *end = 0;
        for (std::uint8_t* p = end; p != field;) {
            *--p = static_cast<std::uint8_t>('0' + (value & 7));
            value >>= 3;
        }
        if (value != 0)
            throw FileError("Archive member too large");
    }

    // Text that fills the field gets no terminating zero; shorter text relies on the block being
    // zeroed beforehand.
    void putText(std::uint8_t* field, std::size_t width, const std::string& text)
    {
        std::memcpy(field, text.data(), std::min(width, text.size()));
    }
} // namespace

// Parts are gathered in one batch while the one before is compressed on its own thread,
// which spreads the batch's parts over the pool.
struct TarGzWriter::Compression {
    std::vector<std::uint8_t> batch;
    std::vector<std::uint8_t> compressing;
    std::vector<std::vector<std::uint8_t>> members;
    std::thread worker;
    std::exception_ptr error;
    std::size_t batchBytes
        = kPartBytes * std::min<std::size_t>(ThreadPool::processors(), kMostPartsInFlight);

    ~Compression()
    {
        if (worker.joinable())
            worker.join();
    }

    void start()
    {
        std::swap(batch, compressing);
        batch.clear();
        const std::size_t parts = (compressing.size() + kPartBytes - 1) / kPartBytes;
        members.resize(parts);
        error = nullptr;
        worker = std::thread([this, parts] {
            try {
                ThreadPool::shared().forEach(parts, 1, [this](std::size_t begin, std::size_t end) {
                    for (std::size_t i = begin; i < end; ++i)
                        compressPart(i);
                });
            } catch (...) {
                error = std::current_exception();
            }
        });
    }

    void compressPart(std::size_t i)
    {
        const std::size_t from = i * kPartBytes;
        const std::size_t bytes = std::min(kPartBytes, compressing.size() - from);
        // One compressor state a thread, kept for the next parts and archives.
        thread_local const auto stream = std::make_unique<isal_zstream>();
        thread_local std::vector<std::uint8_t> levelBuffer(kLevelBufferBytes);
        isal_deflate_init(stream.get());
        stream->level = kLevel;
        stream->level_buf = levelBuffer.data();
        stream->level_buf_size = kLevelBufferBytes;
        stream->gzip_flag = IGZIP_GZIP;
        stream->end_of_stream = 1;
        stream->flush = NO_FLUSH;
        stream->next_in = compressing.data() + from;
        stream->avail_in = static_cast<std::uint32_t>(bytes);
        std::vector<std::uint8_t>& out = members[i];
        out.resize(bytes + bytes / 64 + kSlackBytes);
        for (;;) {
            stream->next_out = out.data() + stream->total_out;
            stream->avail_out = static_cast<std::uint32_t>(out.size() - stream->total_out);
            if (isal_deflate(stream.get()) != COMP_OK)
                throw std::runtime_error("compression failed");
            if (stream->internal_state.state == ZSTATE_END)
                break;
            out.resize(2 * out.size());
        }
        out.resize(stream->total_out);
    }

    // Waits for the batch in flight; true when there was one.
    bool finish()
    {
        if (!worker.joinable())
            return false;
        worker.join();
        if (error)
            std::rethrow_exception(error);
        return true;
    }
};

TarGzWriter::TarGzWriter(SafeFileWriter& out)
    : m_out(out)
    , m_compression(std::make_unique<Compression>())
{
    m_compression->batch.reserve(m_compression->batchBytes);
    m_compression->compressing.reserve(m_compression->batchBytes);
}

TarGzWriter::~TarGzWriter() = default;

void TarGzWriter::append(const std::uint8_t* data, std::size_t bytes)
{
    Compression& c = *m_compression;
    while (bytes > 0) {
        const std::size_t n = std::min(bytes, c.batchBytes - c.batch.size());
        c.batch.insert(c.batch.end(), data, data + n);
        data += n;
        bytes -= n;
        m_archiveBytes += n;
        if (c.batch.size() == c.batchBytes)
            flushParts();
    }
}

void TarGzWriter::writeCompressed()
{
    try {
        if (!m_compression->finish())
            return;
    } catch (const FileError&) {
        throw;
    } catch (const std::exception&) {
        throw FileError("Cannot compress " + m_out.path());
    }
    for (const std::vector<std::uint8_t>& member : m_compression->members)
        m_out.write(member.data(), member.size());
}

void TarGzWriter::flushParts()
{
    writeCompressed();
    if (!m_compression->batch.empty())
        m_compression->start();
}

void TarGzWriter::header(const std::string& name, char type, std::uint64_t size, unsigned mode)
{
    if (m_inMember || m_finished)
        throw FileError("Archive member started out of order in " + m_out.path());
    std::array<std::uint8_t, kBlock> h {};
    std::string prefix;
    std::string rest = name;
    if (name.size() > 100) {
        // Long paths are split at a "/" into the 155-byte prefix and the 100-byte name.
        const std::size_t slash = name.rfind('/', 155);
        if (slash == std::string::npos || name.size() - slash - 1 > 100 || slash == name.size() - 1)
            throw FileError("Name too long for the archive: " + name);
        prefix = name.substr(0, slash);
        rest = name.substr(slash + 1);
    }
    putText(&h[0], 100, rest);
    putOctal(&h[100], 8, mode);
    putOctal(&h[108], 8, 0);
    putOctal(&h[116], 8, 0);
    putOctal(&h[124], 12, size);
    putOctal(&h[136], 12, static_cast<std::uint64_t>(std::time(nullptr)));
    std::memset(&h[148], ' ', 8);
    h[156] = static_cast<std::uint8_t>(type);
    std::memcpy(&h[257], "ustar", 6);
    std::memcpy(&h[263], "00", 2);
    putText(&h[345], 155, prefix);
    unsigned sum = 0;
    for (const std::uint8_t b : h)
        sum += b;
    putOctal(&h[148], 7, sum);
    append(h.data(), h.size());
}

void TarGzWriter::addFolder(const std::string& name)
{
    header(name + "/", '5', 0, 0755);
}

void TarGzWriter::beginFile(const std::string& name, std::uint64_t size)
{
    header(name, '0', size, 0644);
    m_inMember = true;
    m_memberSize = size;
    m_memberLeft = size;
    // No write() follows for an empty file, so the member has to end here.
    if (size == 0)
        endMember();
}

void TarGzWriter::write(const void* data, std::size_t bytes)
{
    if (!m_inMember || bytes > m_memberLeft)
        throw FileError("Archive member longer than announced in " + m_out.path());
    append(static_cast<const std::uint8_t*>(data), bytes);
    m_memberLeft -= bytes;
    if (m_memberLeft == 0)
        endMember();
}

void TarGzWriter::endMember()
{
    m_inMember = false;
    static const std::array<std::uint8_t, kBlock> zeros {};
    const std::size_t pad = (kBlock - m_memberSize % kBlock) % kBlock;
    append(zeros.data(), pad);
}

void TarGzWriter::addFile(const std::string& name, const void* data, std::size_t bytes)
{
    beginFile(name, bytes);
    // beginFile() has already ended an empty member, and write() would throw outside one.
    if (bytes > 0)
        write(data, bytes);
}

void TarGzWriter::finish()
{
    if (m_inMember)
        throw FileError("Archive member shorter than announced in " + m_out.path());
    std::vector<std::uint8_t> tail(2 * kBlock);
    const std::size_t used = (m_archiveBytes + tail.size()) % kRecord;
    if (used != 0)
        tail.resize(tail.size() + kRecord - used);
    append(tail.data(), tail.size());
    flushParts();
    writeCompressed();
    m_finished = true;
}

} // namespace sw
