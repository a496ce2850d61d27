#pragma once

#include "document/SampleDocument.h"
#include "process/ChannelScope.h"
#include "process/CopyFile.h"
#include "process/ProcessContext.h"
#include "util/Worker.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace sw {

// The skeleton every processing worker shares: copy the data to the copy file, transform
// it block by block back into the sample buffer, then complete on the main thread. An error
// inside the worker shows the command's message there; the blocks done so far stay.
class ProcessWorker : public Worker {
public:
    static constexpr std::uint32_t kBlockBytes = 32768;

protected:
    ProcessWorker(ProcessContext& context, std::unique_ptr<CopyFile> copy,
        const char* errorMessage = nullptr);

    void execute() final { process(); }
    void onTerminate() final;

    virtual void process() = 0;
    // The completion after the error message: leave busy, redraw, refresh the queued audio,
    // delete a temporary copy file, mark modified, show the format. Overrides add steps.
    virtual void complete();
    // What the completion tells the document's observer; workers that change more add to it.
    DocumentChange m_changes = DocumentChange::Sample | DocumentChange::Points
        | DocumentChange::Busy | DocumentChange::Modified;

    // Copies the bytes [offset, offset + length) of the data to the start of the copy file,
    // unless the undo snapshot there holds them already.
    void copyData(std::uint32_t offset, std::uint32_t length);

    // Reads the copy's bytes [from, from + length) in blocks of 32768 bytes and hands each
    // one to fn(const std::uint8_t* block, std::uint32_t bytes, std::uint32_t done), done
    // counting from `from`.
    template <typename Fn> void forEachBlock(std::uint32_t from, std::uint32_t length, Fn fn);

    // Writes the transformed copy back: each block's in-scope samples go through
    // fn(std::int16_t* samples, std::uint32_t count, std::uint32_t stride) in place.
    template <typename Fn> void transformBlocks(Fn fn);

    // Reads n bytes of the copy; a short read is an error.
    void readCopy(std::uint64_t offset, void* to, std::uint32_t n);

    ProcessContext& m_context;
    SampleDocument& m_doc;
    ChannelScope m_scope;

private:
    std::unique_ptr<CopyFile> m_copy;
    const char* m_errorMessage;
};

template <typename Fn>
void ProcessWorker::forEachBlock(std::uint32_t from, std::uint32_t length, Fn fn)
{
    std::vector<std::uint8_t> block(kBlockBytes);
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(kBlockBytes, length - done);
        readCopy(std::uint64_t(from) + done, block.data(), n);
        fn(static_cast<const std::uint8_t*>(block.data()), n, done);
        done += n;
    }
}

template <typename Fn> void ProcessWorker::transformBlocks(Fn fn)
{
    const std::uint32_t length = m_doc.dataLength();
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(kBlockBytes, length - done);
        // The block goes straight to its place in the buffer and is transformed there.
        std::int16_t* samples = m_doc.buffer.samples() + done / 2;
        readCopy(done, samples, n);
        const std::uint32_t count = n / 2;
        if (count > m_scope.first)
            fn(samples + m_scope.first,
                (count - m_scope.first + m_scope.stride - 1) / m_scope.stride, m_scope.stride);
        done += n;
    }
}

} // namespace sw
