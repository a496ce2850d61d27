/*
 * Turns the save and export actions of the window into background workers, one at a time. A
 * handler asks for settings and a file name, a start function plans the output files and launches
 * the worker, and the matching ended function remembers the folder, frees the window and reports
 * the result. begin() and end() bracket that work through m_running, which also makes registered
 * actions ignore a second command. The saves of sample data share one writer, so depth and
 * smoothing have to be set on it before a worker starts. The combined command chains two saves:
 * the template's end opens the bank dialog.
 */
#include "app/SaveCommands.h"

#include "app/DataLocations.h"
#include "app/FileChooser.h"
#include "app/HelpTopics.h"
#include "app/KeymapSettingsDialog.h"
#include "app/RecentFilesMenu.h"
#include "app/SampleDepthChoice.h"
#include "app/SavedNote.h"
#include "document/SourceAudio.h"
#include "document/Tempo.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/WindowTransport.h"
#include "export/BankFormats.h"
#include "export/BankSaveWorker.h"
#include "export/HydrogenSaveWorker.h"
#include "export/SampleFormats.h"
#include "export/SaveAsWorker.h"
#include "export/SaveCompletion.h"
#include "export/SaveNames.h"
#include "export/SaveRegionWorker.h"
#include "export/SaveSampleWorker.h"
#include "export/SaveSegmentUnderPointerWorker.h"
#include "export/SaveSegmentsWorker.h"
#include "export/SaveSelectedSegmentWorker.h"
#include "export/SaveSlicedWorker.h"
#include "util/OutputPlan.h"
#include "util/SafeFileWriter.h"
#include "util/UserPrompt.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

#include <functional>
#include <utility>

namespace sw {

namespace {
    // The order matters: saveTemplate() takes the dialog's filter index 1, the second entry, as
    // MIDI format 1.
    const QStringList kMidiFilters { "Midi Format 0 Files (*.mid)", "Midi Format 1 Files (*.mid)" };
    constexpr const char* kPinnacleFilesError
        = "Error saving the segment files of the Pinnacle bank; no bank was written.\r\n\r\n";

    // The folder a save dialog starts in next time: the one of the chosen file, unless that
    // is the program's cache.
    void rememberFolder(std::string& folder, const std::string& chosenName)
    {
        const QString path = QString::fromStdString(chosenName);
        if (!DataLocations::inCache(path))
            folder = QFileInfo(path).absolutePath().toStdString();
    }

    // Checks every file of a command before the first is written; a refusal shows the
    // command's error box followed by the reason, and nothing is written.
    bool outputsFit(UserPrompt& prompt, const std::string& errorBox,
        const std::function<void(OutputPlan&)>& check)
    {
        // A check reports a refusal by throwing, so its exception text becomes the reason in the
        // box. The plan lives only for this test.
        try {
            OutputPlan plan;
            check(plan);
            return true;
        } catch (const std::exception& e) {
            prompt.error(errorBox + e.what());
            return false;
        }
    }

    std::string withReasonBelow(const char* errorBox)
    {
        return std::string(errorBox) + "\r\n\r\n";
    }

    // The filters keep the order of the list's types, so the index the dialog returns can be used
    // directly as an index into types().
    QStringList dialogFilters(const FileTypeList& list)
    {
        QStringList filters;
        for (const FileType& type : list.types())
            filters << type.dialogFilter;
        return filters;
    }

    // The note of a worker that shows its own error box: nothing when it failed.
    template <typename SaveWorkerType>
    QString reportOf(const SaveWorkerType& worker, const char* several)
    {
        // The empty string is not skipped by the callers: showNote() writes it too, which clears
        // the note of an earlier save.
        return worker.failed() ? QString() : savedNote(worker.writtenFiles(), several);
    }

    // The dialog's default suffix: the fallback's extension without its dot.
    QString defaultSuffix(const FileTypeList& list)
    {
        // mid(1) drops the first character, so an extension of ".wav" gives "wav".
        return QString(list.defaultType().extension).mid(1);
    }
} // namespace

// Members are initialised in the order the header declares them, not in the order of this list.
// m_writer is built from m_smoother and from the dialog's mapping, so both must stay declared
// before it.
SaveCommands::SaveCommands(const WindowServices& services, WaveBox& box, WindowTransport& transport,
    RecentFilesMenu& recentFiles)
    : QObject(&services.window())
    , m_services(services)
    , m_box(box)
    , m_transport(transport)
    , m_recentFiles(recentFiles)
    , m_prompt(services.prompt())
    , m_mainThread(services.mainThread())
    , m_files(services.fileChooser())
    , m_keymapDialog(new KeymapSettingsDialog(&services.window()))
    , m_writer(services.document(), m_smoother, m_keymapDialog->mapping())
    , m_bankFilter(static_cast<int>(bankFileTypes().defaultIndex()))
{
    // These conditions hold a reference to the document and read it at every evaluation, so they
    // follow its current state. The document has to outlive the registered commands.
    const SampleDocument& doc = services.document();
    const auto present = [&doc] { return doc.documentPresent; };
    const auto named = [&doc] { return doc.documentPresent && !doc.fileName.empty(); };
    connectAction(
        "file-save", &SaveCommands::onSave, [named, &doc] { return named() && !doc.readOnly; });
    connectAction("file-save-as", &SaveCommands::onSaveAs, present);
    connectAction("file-save-selected-segment", &SaveCommands::onSaveSelectedSegment,
        [named, &doc] { return named() && doc.selection.selected(); });
    connectAction("file-save-region", &SaveCommands::onSaveRegion, present);
    connectAction("file-save-segments", &SaveCommands::onSaveSegments, present);
    connectAction("file-save-sliced", &SaveCommands::onSaveSlicedSample, present);
    connectAction("file-save-template", &SaveCommands::onSaveTemplate, present);
    connectAction("file-save-bank", &SaveCommands::onSaveBank, present);
    connectAction("file-save-template-and-bank", &SaveCommands::onSaveTemplateAndBank, present);
    // Registered by hand because its handler takes a position, which connectAction()'s Handler
    // type cannot carry. It therefore repeats the m_running test itself.
    m_services.actions().registerCommand(
        "segment-save",
        [this] {
            if (!m_running)
                onSaveSegmentAt(m_popupX);
        },
        named);
    // The context menu saves the segment where it was opened.
    connect(&m_box, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { m_popupX = at.x(); });
}

SaveCommands::~SaveCommands() = default;

void SaveCommands::removeStaleTempFiles()
{
    const Configuration& c = m_services.configuration();
    // A folder that is not configured is an empty string and is skipped, so the cleanup is only
    // ever given a named folder.
    for (const std::string* folder : { &c.saveDir, &c.saveSFDir, &c.saveMidDir, &c.saveTrkDir }) {
        if (!folder->empty())
            SafeFileWriter::removeStaleTempFiles(*folder);
    }
}

void SaveCommands::connectAction(
    const char* name, Handler handler, std::function<bool()> enabledWhen)
{
    // A command that arrives while a save runs is dropped, not queued. The test is made at the
    // moment of the call, so it holds even if the action still looks enabled.
    m_services.actions().registerCommand(
        name,
        [this, handler] {
            if (!m_running)
                (this->*handler)();
        },
        std::move(enabledWhen));
}

bool SaveCommands::idle() const
{
    return !m_running && m_services.idle();
}

void SaveCommands::begin(const QString& status)
{
    // Each begin() needs exactly one end(), on failure paths too: a missing one leaves m_running
    // set, and then every registered save command is ignored and saveForPrompt() waits forever.
    m_running = true;
    m_services.busy().enter();
    // A save reads the document while it is written; the user hears nothing change under it.
    m_transport.stop();
    m_services.setStatus(1, status);
}

bool SaveCommands::confirmReplacing(const std::vector<std::string>& names)
{
    // Only files that exist now matter for the question. Given eight segment names of which three
    // exist, the text is "Replace 3 existing files?"; if none exist, the save goes on without
    // asking.
    std::vector<std::string> existing;
    for (const std::string& name : names) {
        if (QFileInfo::exists(QString::fromStdString(name)))
            existing.push_back(name);
    }
    if (existing.empty())
        return true;
    // The size of the whole set decides, not the number of existing files: a set of eight with one
    // file present still gets the numbered question, while a single name goes to the read-only
    // test.
    if (names.size() > 1) {
        // A numbered set: one question for all of it.
        const std::string count = std::to_string(existing.size());
        const std::string text = existing.size() == 1 ? "Replace 1 existing file?"
                                                      : "Replace " + count + " existing files?";
        if (!m_prompt.yesNo(UserPrompt::Icon::Question, text))
            return false;
    } else if (SafeFileWriter::isReadOnlyTarget(existing.front())) {
        const std::string text
            = fileNamePart(existing.front()) + " is read-only.\r\n\r\nReplace it anyway?";
        if (!m_prompt.yesNo(UserPrompt::Icon::Warning, text))
            return false;
    }
    // Consent is recorded for each existing file only once no question was refused, so a No leaves
    // no file marked. A single writable file gets here without a question.
    for (const std::string& name : existing)
        SafeFileWriter::consentToReplace(name);
    return true;
}

std::vector<std::string> SaveCommands::outputNames(
    SaveCommand command, const std::string& chosenName)
{
    SampleDocument& doc = m_services.document();
    // Save ignores the chosen name and writes to the document's own file.
    if (command == SaveCommand::Save)
        return { doc.fileName };
    if (command == SaveCommand::SaveSegmentsInLoop)
        return SaveSegmentsWorker::fileNames(doc, chosenName, chosenExtension(chosenName));
    return { chosenBase(chosenName) + chosenExtension(chosenName) };
}

void SaveCommands::end()
{
    // Callers that may start another save do so after end(), since the flag cleared here would
    // otherwise belong to the new save. The status text goes back from the save's message to the
    // document's format.
    m_running = false;
    m_services.setStatus(1, QString::fromStdString(m_services.document().formatText()));
    m_services.busy().leave();
}

// ---------------------------------------------------------------- wave files

SaveCommands::WaveTarget SaveCommands::askWaveName(const QString& fileName)
{
    const FileTypeList& formats = sampleFormats();
    const SampleDocument& doc = m_services.document();
    const FileChooser::SaveRequest request { "Save Waveform As",
        QString::fromStdString(m_services.configuration().saveDir), dialogFilters(formats),
        static_cast<int>(formats.defaultIndex()), defaultSuffix(formats), fileName,
        depthOffer(doc) };
    const FileChooser::SaveChoice choice = m_files.saveSamples(&m_services.window(), request);
    QString path = choice.path;
    // The workers build every name on the chosen one minus its last four characters, so
    // a name without one of the extensions gets the chosen type's.
    const QString suffix = "." + QFileInfo(path).suffix();
    if (!path.isEmpty() && formats.indexOfExtension(suffix.toStdString()) < 0) {
        // The index comes from the dialog and is tested at both ends before it is used; a negative
        // or too large one falls back to the default type.
        const bool listed
            = choice.filterIndex >= 0 && choice.filterIndex < int(formats.types().size());
        path += listed ? formats.types()[std::size_t(choice.filterIndex)].extension
                       : formats.defaultType().extension;
    }
    // A cancelled dialog's empty path comes through unchanged, and the callers test for it before
    // they start anything.
    return { path.toStdString(), chosenDepth(doc, choice) };
}

void SaveCommands::onSave()
{
    const SampleDocument& doc = m_services.document();
    // The action's condition covers only the menu, and this method is public, so the document is
    // tested again here.
    if (!doc.documentPresent || doc.fileName.empty())
        return;
    // A sample that never had a file (one received from a sampler) is named first, rather
    // than written into whatever folder the program happened to start in.
    if (QFileInfo(QString::fromStdString(doc.fileName)).isRelative()) {
        onSaveAs();
        return;
    }
    // A file written at the source's depth is not brought down to 16 bits by a save of
    // unedited audio.
    const bool deep
        = m_deepFile.path == doc.fileName && !deepOutputRefusal(doc, m_deepFile.depth).has_value();
    startWaveSave(
        SaveCommand::Save, { doc.fileName, deep ? m_deepFile.depth : SampleDepth::Pcm16 });
}

void SaveCommands::onSaveAs()
{
    const SampleDocument& doc = m_services.document();
    if (!doc.documentPresent)
        return;
    const WaveTarget target = askWaveName(
        DataLocations::dialogName(QString::fromStdString(saveAsDialogName(doc.fileName))));
    if (!target.path.empty())
        startWaveSave(SaveCommand::SaveAs, target);
}

void SaveCommands::onSaveSelectedSegment()
{
    const SampleDocument& doc = m_services.document();
    if (!doc.documentPresent || doc.fileName.empty() || !doc.selection.selected())
        return;
    const WaveTarget target = askWaveName("*.wav");
    if (!target.path.empty())
        startWaveSave(SaveCommand::SaveSelectedSegment, target);
}

void SaveCommands::onSaveSegmentAt(int x)
{
    const SampleDocument& doc = m_services.document();
    if (!doc.documentPresent || doc.fileName.empty())
        return;
    startSaveSegment(x);
}

// Kept apart from onSaveSegmentAt() so that rerun() can ask for another name with the original x,
// wherever the pointer is by then.
void SaveCommands::startSaveSegment(int mouseX)
{
    const WaveTarget target = askWaveName({});
    if (!target.path.empty())
        startWaveSave(SaveCommand::SaveSegment, target, mouseX);
}

void SaveCommands::onSaveRegion()
{
    if (!m_services.document().documentPresent)
        return;
    const WaveTarget target = askWaveName({});
    if (!target.path.empty())
        startWaveSave(SaveCommand::SaveRegion, target);
}

void SaveCommands::onSaveSlicedSample()
{
    if (!m_services.document().documentPresent)
        return;
    const WaveTarget target = askWaveName({});
    if (!target.path.empty())
        startWaveSave(SaveCommand::SaveSliced, target);
}

void SaveCommands::onSaveSegments()
{
    SampleDocument& doc = m_services.document();
    if (!doc.documentPresent)
        return;
    // One dialog serves the segments, the template and the banks, so each command sets its help
    // topic before showing it.
    m_keymapDialog->setHelpTopic(HelpTopic::SoundBankKeymap);
    if (!m_keymapDialog->run(doc.countRegionPoints(), false, false))
        return;
    const WaveTarget target
        = askWaveName(DataLocations::dialogName(QString::fromStdString(doc.fileName)));
    if (!target.path.empty())
        startWaveSave(SaveCommand::SaveSegmentsInLoop, target);
}

// Confirms replacements, sets up the writer, marks the window busy, then builds and plans the
// worker. Until begin() a return needs no undoing; after it, every path has to reach
// waveSaveEnded(), either directly or through the worker's callback.
void SaveCommands::startWaveSave(SaveCommand command, const WaveTarget& target, int mouseX)
{
    const std::string& chosenName = target.path;
    if (!confirmReplacing(outputNames(command, chosenName)))
        return;
    // The writer is shared and keeps its state between saves, so the metadata choice, command and
    // depth are all set again before a worker gets it.
    m_writer.setKeepMetadata(m_services.configuration().keepMetadata);
    m_writer.beginSave(command, chosenName);
    m_writer.setDepth(target.depth);
    begin(saveStatusText(command));
    // The callback runs after this function has returned, so it holds its own copies of the name,
    // command and position.
    auto done = [this, command, chosenName, mouseX] { waveSaveEnded(command, chosenName, mouseX); };
    std::unique_ptr<SaveWorker> worker;
    switch (command) {
    case SaveCommand::Save:
        worker = std::make_unique<SaveSampleWorker>(m_mainThread, m_writer, done);
        break;
    case SaveCommand::SaveAs:
        worker = std::make_unique<SaveAsWorker>(m_mainThread, m_writer, chosenName, done);
        break;
    case SaveCommand::SaveSelectedSegment:
        worker
            = std::make_unique<SaveSelectedSegmentWorker>(m_mainThread, m_writer, chosenName, done);
        break;
    case SaveCommand::SaveSegment:
        // The width is raised to at least 1, so a box of width 0 still gives the worker a positive
        // width to relate mouseX to.
        worker = std::make_unique<SaveSegmentUnderPointerWorker>(
            m_mainThread, m_writer, chosenName, mouseX, std::max(1, m_box.width()), done);
        break;
    case SaveCommand::SaveRegion:
        worker = std::make_unique<SaveRegionWorker>(m_mainThread, m_writer, chosenName, done);
        break;
    case SaveCommand::SaveSegmentsInLoop:
        worker = std::make_unique<SaveSegmentsWorker>(m_mainThread, m_writer, chosenName, done);
        break;
    case SaveCommand::SaveSliced:
        worker
            = std::make_unique<SaveSlicedWorker>(m_mainThread, m_writer, chosenName, false, done);
        break;
    }
    // A file that cannot be written fails the command as a failed save does, before any is.
    OutputPlan plan;
    // The worker is never launched here, so its callback will not run. The direct call does the
    // same work: it ends the busy state and lets finishSave() deal with the error.
    if (!worker->plan(plan)) {
        waveSaveEnded(command, chosenName, mouseX);
        return;
    }
    Worker::launch(std::move(worker));
}

void SaveCommands::waveSaveEnded(SaveCommand command, const std::string& chosenName, int mouseX)
{
    SampleDocument& doc = m_services.document();
    const bool failed = m_writer.saveError();
    // Save showed no dialog of its own, so it leaves the remembered folder alone. The other
    // commands record it even after a failure, and the next dialog opens there.
    if (command != SaveCommand::Save)
        rememberFolder(m_services.configuration().saveDir, chosenName);
    // Only these two clear the modified flag. Exporting a region, a segment or slices leaves the
    // document modified, so the save prompt still appears for it.
    if (!failed && (command == SaveCommand::Save || command == SaveCommand::SaveAs)) {
        if (command == SaveCommand::SaveAs) {
            // The name is rebuilt with the writer's extension and must be set first: the recent
            // files, the deep file record and the note below all use it.
            doc.fileName = chosenBase(chosenName) + m_writer.extension();
            doc.readOnly = false;
            m_recentFiles.offer(doc.fileName);
            m_deepFile = { doc.fileName, m_writer.depth() };
        }
        doc.modified = false;
        m_services.notify(DocumentChange::Modified);
    }
    const std::vector<std::string> written = failed ? std::vector<std::string> {}
        : command == SaveCommand::SaveAs            ? std::vector<std::string> { doc.fileName }
                                                    : outputNames(command, chosenName);
    // This has to come before rerun(), which can call begin() for a new save. Ending afterwards
    // would clear m_running while that new worker is still at work.
    end();
    showNote(failed ? QString() : savedNote(written, "segments"));
    if (finishSave(command, m_writer, m_prompt))
        rerun(rerunCommand(command), mouseX);
}

void SaveCommands::rerun(SaveCommand command, int mouseX)
{
    switch (command) {
    // Both lead to Save As, so that the retry can go to another file instead of the one that just
    // failed.
    case SaveCommand::Save:
    case SaveCommand::SaveAs:
        onSaveAs();
        break;
    case SaveCommand::SaveSelectedSegment:
        onSaveSelectedSegment();
        break;
    case SaveCommand::SaveSegment:
        startSaveSegment(mouseX);
        break;
    case SaveCommand::SaveRegion:
        onSaveRegion();
        break;
    case SaveCommand::SaveSegmentsInLoop:
        // Goes straight to the file dialog instead of through onSaveSegments(), because the Keymap
        // settings were already confirmed in the first attempt.
        if (const WaveTarget target = askWaveName(
                DataLocations::dialogName(QString::fromStdString(m_services.document().fileName)));
            !target.path.empty())
            startWaveSave(command, target);
        break;
    case SaveCommand::SaveSliced:
        onSaveSlicedSample();
        break;
    }
}

bool SaveCommands::saveForPrompt()
{
    // Where Save is not available, as for a read-only document, the answer is false and
    // askSaveChanges() passes it on, so its caller does not go ahead.
    if (!m_services.actions().get("file-save")->isEnabled() || !idle())
        return false;
    onSave();
    // Events must be handled here because the worker finishes on this thread. If its end starts
    // another save, m_running is set again before this test is repeated, so the loop waits for
    // that one as well. A cancelled name dialog leaves the flag false and the loop is skipped.
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The flag is cleared only by a successful Save or Save As, so a cancelled or failed save
    // gives false.
    return !m_services.document().modified;
}

// ---------------------------------------------------------------- MIDI template

void SaveCommands::onSaveTemplate()
{
    saveTemplate(false);
}

void SaveCommands::onSaveTemplateAndBank()
{
    saveTemplate(true);
}

void SaveCommands::saveTemplateAfterTransfer()
{
    saveTemplate(false, true);
}

void SaveCommands::saveTemplate(bool combined, bool keymapConfirmed)
{
    SampleDocument& doc = m_services.document();
    if (!doc.documentPresent)
        return;
    m_keymapDialog->setHelpTopic(HelpTopic::TemplateKeymap);
    if (!checkTempoBeforeCut(doc, m_prompt))
        return;
    m_services.notify(DocumentChange::Tempo);
    // With confirmed settings the left operand is false and the dialog is not shown at all; the
    // mapping it already holds is used.
    if (!keymapConfirmed && !m_keymapDialog->run(doc.countRegionPoints(), true))
        return;
    const FileChooser::SaveRequest request { "Save Midi File As",
        QString::fromStdString(m_services.configuration().saveMidDir), kMidiFilters, 0, "mid",
        DataLocations::dialogName(QString::fromStdString(doc.fileName)), {} };
    const FileChooser::SaveChoice choice = m_files.saveFileAs(&m_services.window(), request);
    if (choice.path.isEmpty())
        return;
    TemplateSaveWorker::Options options;
    // Any index other than 1, including a negative one, gives format 0.
    options.format = choice.filterIndex == 1 ? 1 : 0;
    options.filterEnable = m_services.configuration().filterEnable;
    const std::string chosen = choice.path.toStdString();
    // The callback needs the worker, but it has to exist before the worker is constructed. Both
    // share this cell, which is filled right after construction and before launch. The worker must
    // still be alive when the callback reads it.
    const auto running = std::make_shared<const TemplateSaveWorker*>();
    auto worker = std::make_unique<TemplateSaveWorker>(m_mainThread, doc, m_keymapDialog->mapping(),
        m_prompt, chosen, options, [this, running, chosen, combined] {
            templateEnded(chosen, combined, reportOf(**running, "templates"));
        });
    *running = worker.get();
    // Checked before begin(), so a refusal can simply return: nothing is busy yet and the
    // unlaunched worker is destroyed with its pointer.
    if (!outputsFit(m_prompt, withReasonBelow(TemplateSaveWorker::kErrorMessage),
            [&worker](OutputPlan& plan) { worker->plan(plan); }))
        return;
    begin(TemplateSaveWorker::kStatusText);
    doc.busy = true;
    Worker::launch(std::move(worker));
}

void SaveCommands::templateEnded(const std::string& chosenName, bool combined, const QString& note)
{
    rememberFolder(m_services.configuration().saveMidDir, chosenName);
    // The window has to be released before the bank dialog below, because that save calls begin()
    // itself.
    end();
    showNote(note);
    if (!combined)
        return;
    // A Hydrogen kit gets the template in Hydrogen's own form beside the MIDI file.
    m_hydrogenSong = withoutExtension(chosenName) + ".h2song";
    // Indexing is valid because m_bankFilter starts at the default type and saveBank() accepts
    // only indexes inside the list.
    m_bankName = QString::fromStdString(withFilterExtension(
        chosenName, bankFileTypes().types()[std::size_t(m_bankFilter)].extension));
    saveBank(true);
}

// ---------------------------------------------------------------- sound banks

void SaveCommands::onSaveBank()
{
    // A song name left by a combined command must not end up in a kit saved by this one.
    m_hydrogenSong.clear();
    saveBank(false);
}

void SaveCommands::saveBank(bool keymapShown)
{
    SampleDocument& doc = m_services.document();
    if (!doc.documentPresent)
        return;
    // After the combined command this block is skipped, which also keeps the name templateEnded()
    // put into m_bankName.
    if (!keymapShown) {
        m_bankName = DataLocations::dialogName(QString::fromStdString(doc.fileName));
        m_keymapDialog->setHelpTopic(HelpTopic::SoundBankKeymap);
        if (!m_keymapDialog->run(doc.countRegionPoints(), false))
            return;
    }
    const FileTypeList& types = bankFileTypes();
    const FileChooser::SaveRequest request { "Save Sound Bank As",
        QString::fromStdString(m_services.configuration().saveSFDir), dialogFilters(types),
        m_bankFilter, defaultSuffix(types), m_bankName, bankDepthOffer(doc) };
    const FileChooser::SaveChoice choice = m_files.saveSamples(&m_services.window(), request);
    // Taken out before the test for a cancelled dialog, so the name is used at most once and a
    // cancel drops it too.
    const std::string song = std::exchange(m_hydrogenSong, {});
    if (choice.path.isEmpty())
        return;
    // Remembered for the next bank dialog, and for the extension templateEnded() proposes. An
    // index outside the list leaves the previous choice.
    if (choice.filterIndex >= 0 && choice.filterIndex < int(types.types().size()))
        m_bankFilter = choice.filterIndex;
    const std::string chosen = choice.path.toStdString();
    const SampleDepth depth = chosenDepth(doc, choice);
    // The format found from the name picks which of the three starts is called. The lambdas refer
    // to locals of this function, so they must be called before startSave() returns and not be
    // stored.
    bankFormatOf(chosen).startSave(
        BankSaves([&](const BankFileFormat& format) { startBankFile(format, chosen, depth); },
            [&] { startHydrogen(chosen, song, depth); }, [&] { startPinnacle(chosen); }));
}

void SaveCommands::startBankFile(
    const BankFileFormat& format, const std::string& chosenName, SampleDepth depth)
{
    SampleDocument& doc = m_services.document();
    // A non-null result is the message to show; null means the format accepts the document.
    if (const char* refusal = format.refusal(doc)) {
        m_prompt.error(refusal);
        return;
    }
    // A format that cannot hold the chosen depth gets 16 bits. This and the smoothing level come
    // before the plan, which is given the writer.
    m_writer.setDepth(format.writesDepth(depth) ? depth : SampleDepth::Pcm16);
    m_writer.setSmoothingLevel(m_keymapDialog->mapping().effectiveSmoothingLevel());
    if (!outputsFit(m_prompt, withReasonBelow(format.errorMessage()),
            [this, &format, &chosenName](
                OutputPlan& plan) { BankSaveWorker::plan(plan, m_writer, format, chosenName); }))
        return;
    begin(format.statusText());
    doc.busy = true;
    const auto running = std::make_shared<const BankSaveWorker*>();
    auto worker = std::make_unique<BankSaveWorker>(m_mainThread, m_writer, format, m_prompt,
        chosenName,
        [this, running, chosenName] { bankEnded(chosenName, reportOf(**running, "bank files")); });
    *running = worker.get();
    Worker::launch(std::move(worker));
}

// Common end of the bank files and the Hydrogen kit, after success and failure alike; the note is
// empty if the worker failed.
void SaveCommands::bankEnded(const std::string& chosenName, const QString& note)
{
    rememberFolder(m_services.configuration().saveSFDir, chosenName);
    end();
    m_services.notify(DocumentChange::View);
    showNote(note);
}

// Notes use panel 0 while begin() and end() write panel 1, so restoring the format text does not
// erase them.
void SaveCommands::showNote(const QString& note)
{
    // A failed save's box said what happened; the last success's note would mislead.
    m_services.setStatus(0, note);
}

// songName is empty for a plain bank save and names the song file after the combined command.
void SaveCommands::startHydrogen(
    const std::string& chosenName, const std::string& songName, SampleDepth depth)
{
    m_writer.setDepth(depth);
    m_writer.setSmoothingLevel(m_keymapDialog->mapping().effectiveSmoothingLevel());
    const auto running = std::make_shared<const HydrogenSaveWorker*>();
    auto worker = std::make_unique<HydrogenSaveWorker>(m_mainThread, m_writer, m_prompt, chosenName,
        songName,
        [this, running, chosenName] { bankEnded(chosenName, reportOf(**running, "files")); });
    *running = worker.get();
    // The box of a failed kit carries its reason already.
    if (!outputsFit(m_prompt, HydrogenSaveWorker::kErrorMessage,
            [&worker](OutputPlan& plan) { worker->plan(plan); }))
        return;
    begin(HydrogenSaveWorker::kStatusText);
    m_services.document().busy = true;
    Worker::launch(std::move(worker));
}

void SaveCommands::startPinnacle(const std::string& chosenName)
{
    // Its segment files go through the wave saves, which would otherwise write at the depth
    // of the last save; the bank itself names 16-bit samples.
    m_writer.setDepth(SampleDepth::Pcm16);
    // Kept in a member because the save spans the worker: begin() runs here and finish() in
    // pinnacleEnded(). Each path that gives up resets it.
    m_pinnacle = std::make_unique<PinnacleSave>(m_writer, chosenName);
    std::string waveName;
    try {
        waveName = m_pinnacle->begin();
    } catch (const std::exception& e) {
        m_pinnacle.reset();
        m_prompt.error(e.what());
        return;
    }
    // The names derive from the wave name begin() returned, not from the bank's name, and match
    // those the segment worker is given.
    std::vector<std::string> files
        = SaveSegmentsWorker::fileNames(m_services.document(), waveName, chosenExtension(waveName));
    if (!confirmReplacing(files)) {
        m_pinnacle.reset();
        m_services.document().busy = false;
        return;
    }
    // Added only after the question, which therefore counts segment files alone. With four
    // segments the final note covers five files, the bank first.
    files.insert(files.begin(), chosenName);
    auto worker = std::make_unique<SaveSegmentsWorker>(m_mainThread, m_writer, waveName,
        [this, chosenName, files] { pinnacleEnded(chosenName, files); });
    OutputPlan plan;
    // begin() has not run yet, so end() must not be called here. The error is shown and then
    // cleared from the shared writer, and the document's busy flag is released by hand.
    if (!worker->plan(plan)) {
        m_prompt.error(kPinnacleFilesError + m_writer.lastError());
        m_writer.clearSaveError();
        m_pinnacle.reset();
        m_services.document().busy = false;
        return;
    }
    begin(PinnacleSave::kStatusText);
    Worker::launch(std::move(worker));
}

void SaveCommands::pinnacleEnded(
    const std::string& chosenName, const std::vector<std::string>& files)
{
    SampleDocument& doc = m_services.document();
    std::string failure;
    if (m_writer.saveError()) {
        // A bank that names missing segment files would be no use.
        failure = kPinnacleFilesError + m_writer.lastError();
        m_writer.clearSaveError();
    } else {
        try {
            // The bank is completed only after its segment files were written without error. An
            // exception here becomes the failure text and does not leave the callback, so the
            // cleanup below still runs.
            m_pinnacle->finish();
        } catch (const std::exception& e) {
            failure
                = std::string("Error saving the Pinnacle bank ") + chosenName + ":\r\n" + e.what();
        }
    }
    m_pinnacle.reset();
    doc.busy = false;
    rememberFolder(m_services.configuration().saveSFDir, chosenName);
    end();
    m_services.notify(DocumentChange::View);
    showNote(failure.empty() ? savedNote(files, "files") : QString());
    // Shown last, when the window is no longer busy and the save object is gone, so nothing is
    // half finished while the box is open.
    if (!failure.empty())
        m_prompt.error(failure);
}

bool SaveCommands::askSaveChanges()
{
    const SampleDocument& doc = m_services.document();
    // True means the caller may go on. There is nothing to ask without a document or changes, or
    // when the prompt is switched off in the configuration.
    if (!doc.documentPresent || !doc.modified || !m_services.configuration().prompt)
        return true;
    const auto answer = m_prompt.ask(UserPrompt::Icon::Warning, UserPrompt::Buttons::YesNoCancel,
        "Save changes to " + doc.fileName + "?", "Current File Not Saved");
    if (answer == UserPrompt::Answer::Cancel)
        return false;
    // going on before the save ends, or after it failed, would lose the changes
    if (answer == UserPrompt::Answer::Yes)
        return saveForPrompt();
    // The answer was No: the caller goes on and the changes are given up.
    return true;
}

} // namespace sw
