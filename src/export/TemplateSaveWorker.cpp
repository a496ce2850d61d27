#include "export/TemplateSaveWorker.h"

#include "document/RegionPass.h"
#include "export/SaveNames.h"
#include "util/OutputPlan.h"
#include "util/SafeFileWriter.h"

namespace sw {

TemplateSaveWorker::TemplateSaveWorker(MainThread& mainThread, SampleDocument& doc,
    const KeyMapping& keys, UserPrompt& prompt, std::string chosenName, Options options,
    Completion completion)
    : Worker(mainThread)
    , m_doc(doc)
    , m_keys(keys)
    , m_prompt(prompt)
    , m_chosenName(std::move(chosenName))
    , m_options(options)
    , m_completion(std::move(completion))
{
}

MidiTemplate TemplateSaveWorker::makeTemplate(
    const SampleDocument& doc, const KeyMapping& keys, const Options& options)
{
    MidiTemplate t;
    t.format = options.format;
    t.filterEnable = options.filterEnable;
    t.trackName = keys.bankName();
    t.tempo = doc.tempo;
    t.bars = doc.bars;
    t.beats = doc.beats;
    t.left = doc.leftLocator;
    t.right = doc.rightLocator;
    for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i) {
        const std::uint32_t p = doc.boundaries[i].position;
        // Points on a locator are left out, as they would only split off an empty segment. Three
        // points inside make four segments, hence the one extra note below.
        if (p > t.left && p < t.right)
            t.points.push_back(p);
    }
    // Base note only plays every segment on the base note, in order.
    for (std::uint32_t k = 0; k <= t.points.size(); ++k)
        t.notes.push_back(keys.baseNoteOnly() ? keys.baseNote() : keys.note(k));
    t.reverse = keys.reverseNotes() && !keys.baseNoteOnly();
    return t;
}

void TemplateSaveWorker::writeFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = makeTemplate(m_doc, m_keys, m_options).bytes();
    SafeFileWriter::writeFile(path, bytes.data(), bytes.size());
    m_written.push_back(path);
}

template <typename Visit> void TemplateSaveWorker::forEachFile(Visit&& visit)
{
    if (!m_doc.splitMode()) {
        visit(m_chosenName);
        return;
    }
    for (const int channel : RegionPass::channels(m_doc)) {
        const RegionPass pass(m_doc, channel);
        visit(chosenBase(m_chosenName) + pass.letter() + ".mid");
    }
}

void TemplateSaveWorker::plan(OutputPlan& plan)
{
    forEachFile([this, &plan](const std::string& path) {
        plan.addFile(path, makeTemplate(m_doc, m_keys, m_options).bytes().size());
    });
}

void TemplateSaveWorker::execute()
{
    try {
        forEachFile([this](const std::string& path) { writeFile(path); });
    } catch (const std::exception& e) {
        m_failed = true;
        m_failureReason = e.what();
        synchronize([this] { m_prompt.error(kErrorMessage); });
    }
}

void TemplateSaveWorker::onTerminate()
{
    if (m_completion)
        m_completion();
}

} // namespace sw
