/*
 * Holds the parts of a processing run that surround the worker's own process(): construction fixes
 * the channel scope and the error message, copyData and readCopy move bytes between the sample
 * buffer and the copy, and onTerminate reports an error and then completes the run.
 */
#include "process/ProcessWorker.h"

#include "document/EditHost.h"
#include "process/ProcessMessages.h"
#include "util/UserPrompt.h"

#include <new>
#include <stdexcept>

namespace sw {

ProcessWorker::ProcessWorker(
    ProcessContext& context, std::unique_ptr<CopyFile> copy, const char* errorMessage)
    : Worker(context.mainThread)
    , m_context(context)
    , m_doc(context.doc)
    , m_scope(ChannelScope::of(context.doc))
    , m_copy(std::move(copy))
    , m_errorMessage(errorMessage ? errorMessage : kProcessingErrorMessage)
{
}

void ProcessWorker::onTerminate()
{
    if (error()) {
        const char* message = m_errorMessage;
        try {
            // Rethrowing gives the stored exception its type back; types other than the two named
            // below keep the command's own message.
            std::rethrow_exception(error());
        } catch (const std::bad_alloc&) {
            message = kProcessingOutOfMemoryMessage;
        } catch (const std::length_error&) {
            message = kProcessingTooLongMessage;
        } catch (...) {
        }
        m_context.prompt.error(message);
    }
    // Completion follows an error too, because blocks already written stay: the document must
    // leave busy and count as modified.
    complete();
    if (m_context.finished)
        m_context.finished();
}

void ProcessWorker::complete()
{
    m_doc.busy = false;
    m_context.host.busyChanged(false);
    m_doc.markModified();
    m_doc.notify(m_changes);
    m_context.host.redraw();
    m_context.host.refreshBuffers();
    m_copy.reset();
    m_context.host.showStatus(m_doc.formatText());
}

void ProcessWorker::readCopy(std::uint64_t offset, void* to, std::uint32_t n)
{
    m_copy->read(offset, to, n);
}

void ProcessWorker::copyData(std::uint32_t offset, std::uint32_t length)
{
    if (!m_copy->holdsData())
        m_copy->store(m_doc.buffer.data() + offset, length);
}

} // namespace sw
