/*
 * Runs sampler transfers from a modal dialog: choosing a profile reads its record, picks the
 * driver and binds it to the document's buffer, after which a send or a reception can start. Both
 * pass transferAllowed, then a started callback that locks the controls and marks the document
 * busy, and end in a finished callback that clears the busy mark. A reception is steered into
 * m_incoming and swapped into the document only when it delivered bytes. m_running blocks closing
 * and a second transfer meanwhile, and done leaves it to afterClosing to tell the window whether a
 * sample came in.
 */
#include "app/SampleTransferDialog.h"

#include "app/KeymapSettingsDialog.h"
#include "app/ProfileManagerDialog.h"
#include "app/SamplerCommands.h"
#include "document/SourceAudio.h"
#include "document/Tempo.h"
#include "editor/ActionTable.h"
#include "editor/WindowTransport.h"
#include "process/ProcessMessages.h"
#include "sampler/MidiBackend.h"
#include "sampler/ProfileControls.h"
#include "sampler/SamplerTransfer.h"
#include "sampler/StatusPanel.h"
#include "util/TempFile.h"
#include "util/UserPrompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sw {

namespace {
    void setHint(QWidget* w, const char* hint)
    {
        w->setToolTip(hint);
        w->setStatusTip(hint);
    }
} // namespace

SampleTransferDialog::SampleTransferDialog(SamplerCommands& sampler, const WindowServices& services,
    WindowTransport& transport, KeymapSettingsDialog& keymap)
    : QDialog(&services.window())
    , m_sampler(sampler)
    , m_services(services)
    , m_transport(transport)
    , m_keymap(keymap)
{
    createControls();
    unlock();
    m_sendRegionButton->setEnabled(false);
    m_sendAllButton->setEnabled(false);
    // The manager also opens from its own menu command and can close while this dialog is hidden;
    // the visibility test keeps that from reading profiles and raising messages here.
    connect(&sampler.profileManager(), &QDialog::finished, this, [this](int result) {
        if (isVisible())
            onProfileManagerClosed(result);
    });
}

void SampleTransferDialog::createControls()
{
    setObjectName("SampleTransferDialog");
    setWindowTitle("Sampler Transfer");
    auto* outer = new QVBoxLayout(this);
    const auto button
        = [](QWidget* parent, const char* name, const char* caption, const char* hint) {
              auto* b = new QPushButton(caption, parent);
              b->setObjectName(name);
              b->setAutoDefault(false);
              if (hint)
                  setHint(b, hint);
              return b;
          };
    const auto check = [](QWidget* parent, const char* name, const char* caption, const char* hint,
                           bool checked) {
        auto* box = new QCheckBox(caption, parent);
        box->setObjectName(name);
        box->setChecked(checked);
        if (hint)
            setHint(box, hint);
        return box;
    };

    auto* profileGroup = new QGroupBox("Profile:", this);
    auto* profileRow = new QHBoxLayout(profileGroup);
    m_profileCombo = new QComboBox(profileGroup);
    m_profileCombo->setObjectName("profileCombo");
    m_profileCombo->setMinimumWidth(240);
    setHint(m_profileCombo, "Select sampler profile");
    m_editButton = button(profileGroup, "editButton", "Edit", "View profile manager");
    profileRow->addWidget(m_profileCombo, 1);
    profileRow->addWidget(m_editButton);
    outer->addWidget(profileGroup);

    auto* groups = new QHBoxLayout;
    auto* sendGroup = new QGroupBox("Send:", this);
    auto* send = new QGridLayout(sendGroup);
    m_sendRegionButton
        = button(sendGroup, "sendRegionButton", "Send region", "Send region within locators");
    m_sendAllButton
        = button(sendGroup, "sendAllButton", "Send all in loop", "Send all segments one by one");
    m_setMappingButton = button(sendGroup, "setMappingButton", "Set mapping", "Set key mapping");
    m_saveTemplateCheck = check(sendGroup, "saveTemplateCheck", "Save midi template",
        "Save midi template when send is complete", true);
    m_autoMapCheck = check(sendGroup, "autoMapCheck", "Auto map",
        "Auto map sent samples to keyboard (supported samplers only)", true);
    m_autoMapCheck->setEnabled(false);
    m_channelCombo = new QComboBox(sendGroup);
    m_channelCombo->setObjectName("channelCombo");
    m_channelCombo->addItems({ "L", "R" });
    setHint(m_channelCombo, "Select channel to send");
    m_channelCombo->hide();
    send->addWidget(m_sendRegionButton, 0, 0);
    send->addWidget(m_channelCombo, 0, 1);
    send->addWidget(m_sendAllButton, 1, 0);
    send->addWidget(m_setMappingButton, 2, 0);
    send->addWidget(m_saveTemplateCheck, 3, 0, 1, 2);
    send->addWidget(m_autoMapCheck, 4, 0, 1, 2);
    m_depthNote = new QLabel("Samples are sent at 16 bits", sendGroup);
    m_depthNote->setObjectName("sendDepthNote");
    m_depthNote->setToolTip("MIDI sample dumps hold 16-bit samples only");
    send->addWidget(m_depthNote, 5, 0, 1, 2);
    groups->addWidget(sendGroup);

    auto* receiveGroup = new QGroupBox("Receive:", this);
    auto* receive = new QVBoxLayout(receiveGroup);
    m_requestButton = button(receiveGroup, "requestButton", "Request", "Send SMIDI dump request");
    m_waitButton = button(
        receiveGroup, "waitButton", "List samples", "List samples in sampler (SMIDI only!)");
    m_receiveNameCheck
        = check(receiveGroup, "receiveNameCheck", "Receive sample name", nullptr, false);
    m_roundRateCheck = check(receiveGroup, "roundRateCheck", "Round sample rate",
        "Adjust playback rate to nearest 100", true);
    receive->addWidget(m_requestButton);
    receive->addWidget(m_waitButton);
    receive->addWidget(m_receiveNameCheck);
    receive->addWidget(m_roundRateCheck);
    receive->addStretch(1);
    groups->addWidget(receiveGroup);
    outer->addLayout(groups);

    auto* bottom = new QHBoxLayout;
    auto* positionLabel = new QLabel("Position:", this);
    m_positionSpin = new QSpinBox(this);
    m_positionSpin->setObjectName("positionSpin");
    m_positionSpin->setRange(0, 32767);
    setHint(m_positionSpin, "Select sample position to send / receive sample to / from");
    positionLabel->setBuddy(m_positionSpin);
    m_abortButton = button(this, "abortButton", "Abort dump", "Abort current transfer");
    m_okButton = button(this, "okButton", "OK", nullptr);
    m_okButton->setDefault(true);
    m_helpButton = button(this, "helpButton", "Help", "View help file");
    bottom->addWidget(positionLabel);
    bottom->addWidget(m_positionSpin);
    bottom->addStretch(1);
    bottom->addWidget(m_abortButton);
    bottom->addWidget(m_okButton);
    bottom->addWidget(m_helpButton);
    outer->addLayout(bottom);

    // activated fires for the user's choice only, so the setCurrentIndex calls in fillProfiles and
    // selectProfile trigger no read. prepareForShow and onProfileManagerClosed call
    // onProfileChanged themselves once the list is settled.
    connect(m_profileCombo, &QComboBox::activated, this, [this] { onProfileChanged(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { onEdit(); });
    connect(m_sendRegionButton, &QPushButton::clicked, this, [this] { onSendRegion(); });
    connect(m_sendAllButton, &QPushButton::clicked, this, [this] { onSendAll(); });
    connect(m_setMappingButton, &QPushButton::clicked, this, [this] { onSetMapping(); });
    connect(m_requestButton, &QPushButton::clicked, this, [this] { onRequest(); });
    connect(m_waitButton, &QPushButton::clicked, this, [this] { onWaitForSend(); });
    connect(m_abortButton, &QPushButton::clicked, this, [this] { onAbort(); });
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_helpButton, &QPushButton::clicked, this,
        [this] { emit m_sampler.helpRequested(SamplerCommands::kHelpTopic); });
}

// ---------------------------------------------------------------- showing and profiles

void SampleTransferDialog::showModal()
{
    prepareForShow();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void SampleTransferDialog::prepareForShow()
{
    m_receivedIntoEmpty = false;
    m_received = false;
    SampleDocument& doc = m_services.document();
    if (doc.documentPresent) {
        // The output stays closed while the dialog is up; afterClosing reopens it when no sample
        // was received and emits a signal instead when one was.
        m_transport.stop();
        m_transport.closeOutput();
    }
    m_services.setStatus(1, kInactive);
    m_channelCombo->setVisible(doc.splitMode());
    m_depthNote->setVisible(doc.source && doc.source->depth != SampleDepth::Pcm16);
    // A firstChannel of 2 preselects R (index 1), any other value L; startSend maps the index back
    // to 'R' or 'L' even while the combo box is hidden.
    m_channelCombo->setCurrentIndex(doc.firstChannel == 2 ? 1 : 0);
    unlock();
    // fillProfiles hands the current position to the store, so going back to 0 keeps the previous
    // showing's choice out of it. The remembered index then applies only if it fits: with 3
    // profiles, a stored 3 is ignored.
    m_profileCombo->setCurrentIndex(0);
    fillProfiles();
    const int last = m_services.configuration().lastProfileIndex;
    if (last >= 0 && last < m_profileCombo->count())
        selectProfile(last);
    onProfileChanged();
}

void SampleTransferDialog::fillProfiles()
{
    // An empty combo box reports -1, which max turns into 0. The position has to be read before
    // clear() loses it.
    const SamplerProfileStore::List list
        = m_sampler.profiles().fill(std::max(0, m_profileCombo->currentIndex()));
    m_profileCombo->clear();
    for (const std::string& item : list.items)
        m_profileCombo->addItem(QString::fromStdString(item));
    m_profileCombo->setCurrentIndex(list.selected >= 0 ? list.selected : 0);
}

int SampleTransferDialog::selectedProfile() const
{
    return m_profileCombo->currentIndex();
}

void SampleTransferDialog::selectProfile(int position)
{
    if (position >= 0 && position < m_profileCombo->count())
        m_profileCombo->setCurrentIndex(position);
}

void SampleTransferDialog::onProfileChanged()
{
    std::optional<PortChoice> choice;
    try {
        choice = m_sampler.readProfile(m_profileCombo->currentText().toStdString());
    } catch (const ProfileError&) {
        m_services.prompt().error(kReadError);
        return;
    }
    const SamplerProfile& profile = m_sampler.currentProfile();
    m_autoMapCheck->setEnabled(profile.protocol >= 2);
    MidiBackend& midi = m_sampler.midi();
    std::optional<std::string> message
        = SamplerTransfer::deviceCheck(profile, static_cast<int>(midi.inputNames().size()),
            static_cast<int>(midi.outputNames().size()), ProfileControls::kHostAdaptorItems);
    // The message of the device check wins; a port that choosePorts could not find is reported
    // only when that check passed. Either is just a warning here, and the driver is still chosen
    // and bound below.
    if (!message && choice && choice->missing)
        message = SamplerTransfer::kDeviceOutOfRange;
    if (message)
        m_services.prompt().warning(*message);
    m_driver = m_sampler.drivers().driver(profile.protocol);
    if (m_driver)
        bindDocumentStream();
    m_waitButton->setText(profile.protocol == 0 ? "Wait For Send" : "List Samples");
}

// Points the driver at the document's own buffer, the shared status panel and the MIDI ports,
// under the current profile. It runs on a profile change and again at the end of a reception,
// which had redirected the stream to m_incoming.
void SampleTransferDialog::bindDocumentStream()
{
    SamplerTransfer::bindDriver(*m_driver, m_sampler.currentProfile(), &m_sampler.statusPanel(),
        &m_services.document().buffer, &m_sampler.midiInput(), &m_sampler.midiOutput());
}

void SampleTransferDialog::onEdit()
{
    m_sampler.profileManager().showModal();
}

void SampleTransferDialog::onProfileManagerClosed(int result)
{
    // The manager's position is applied only after Accepted; otherwise the one fillProfiles
    // settles on stands. The profile is read again in both cases, because the record behind an
    // unchanged name may have been edited.
    const int chosen = m_sampler.profileManager().selectedProfile();
    fillProfiles();
    if (result == QDialog::Accepted)
        selectProfile(chosen);
    onProfileChanged();
}

void SampleTransferDialog::onSetMapping()
{
    const SampleDocument& doc = m_services.document();
    m_keymap.run(doc.countRegionPoints(), false);
}

// ---------------------------------------------------------------- transfers

bool SampleTransferDialog::transferAllowed()
{
    // Refuses silently while a transfer runs or the window is not idle; the later refusals explain
    // themselves with a warning.
    if (m_running || !m_services.idle())
        return false;
    const SamplerProfile& profile = m_sampler.currentProfile();
    if (const auto refusal
        = SamplerTransfer::check(m_profileCombo->currentText().toStdString(), profile)) {
        m_services.prompt().warning(*refusal);
        return false;
    }
    if (!m_driver) {
        m_services.prompt().warning(SamplerTransfer::kNoDriver);
        return false;
    }
    // A number below 0 would reach the sampler as a slot far away from the one meant.
    if (m_positionSpin->value() + profile.offset < 0) {
        // Position 3 with offset -5 gives -2 and is refused; position 5 gives 0 and passes.
        m_services.prompt().warning(kNegativeNumber);
        return false;
    }
    return true;
}

// Called from the started callbacks and not from the button handlers, so a transfer refused before
// its start leaves the controls as they were. Setting m_running also makes done, closeEvent and
// transferAllowed turn requests away.
void SampleTransferDialog::lock()
{
    m_running = true;
    for (QWidget* w : { static_cast<QWidget*>(m_profileCombo), static_cast<QWidget*>(m_editButton),
             static_cast<QWidget*>(m_sendRegionButton), static_cast<QWidget*>(m_sendAllButton),
             static_cast<QWidget*>(m_setMappingButton), static_cast<QWidget*>(m_requestButton),
             static_cast<QWidget*>(m_waitButton), static_cast<QWidget*>(m_okButton),
             static_cast<QWidget*>(m_positionSpin) })
        w->setEnabled(false);
    m_abortButton->setEnabled(true);
}

void SampleTransferDialog::unlock()
{
    m_running = false;
    // The send buttons follow the document: an empty window has nothing to send but can still
    // receive. This also runs without a preceding transfer, to set up the controls for a new
    // showing.
    const bool present = m_services.document().documentPresent;
    m_profileCombo->setEnabled(true);
    m_abortButton->setEnabled(false);
    m_sendRegionButton->setEnabled(present);
    m_sendAllButton->setEnabled(present);
    for (QWidget* w : { static_cast<QWidget*>(m_waitButton), static_cast<QWidget*>(m_requestButton),
             static_cast<QWidget*>(m_okButton), static_cast<QWidget*>(m_editButton),
             static_cast<QWidget*>(m_setMappingButton), static_cast<QWidget*>(m_positionSpin) })
        w->setEnabled(true);
}

void SampleTransferDialog::onSendRegion()
{
    if (!transferAllowed())
        return;
    // A region goes out without smoothing. The reader's settings are shared by both kinds of send,
    // so a value left by an earlier onSendAll must be switched off here.
    m_sampler.reader().settings().smoothingOn = false;
    startSend(true);
}

void SampleTransferDialog::onSendAll()
{
    if (!transferAllowed())
        return;
    const KeyMapping& keys = m_keymap.mapping();
    SegmentReader::Settings& reader = m_sampler.reader().settings();
    reader.smoothingOn = keys.smoothEndPoints();
    reader.smoothingLevel = keys.smoothingLevel();
    // Only a send that is to ask for a template goes through the tempo check. A false answer ends
    // the attempt before anything is locked or marked busy.
    if (m_saveTemplateCheck->isChecked()) {
        if (!checkTempoBeforeCut(m_services.document(), m_services.prompt()))
            return;
        m_services.notify(DocumentChange::Tempo);
    }
    startSend(false);
}

void SampleTransferDialog::startSend(bool regionMode)
{
    SampleDocument& doc = m_services.document();
    // Position and offset are handed over separately, not added up, and are read before lock
    // disables the spin box.
    const SegmentSendSequence::Options options { regionMode,
        m_channelCombo->currentIndex() == 1 ? 'R' : 'L', m_positionSpin->value(),
        m_sampler.currentProfile().offset };
    // Gives back false when the user declines the mapping question. That happens before lock and
    // the busy mark, so there is nothing to undo; after true, sendFinished has to clear both.
    const auto started = [this, regionMode, &doc] {
        if (!regionMode) {
            KeyMapping& keys = m_keymap.mapping();
            keys.show(doc.countRegionPoints(), false);
            if (keys.warningVisible()
                && m_services.prompt().ask(UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel,
                       SamplerTransfer::kMappingQuestion, {})
                    != UserPrompt::Answer::Ok)
                return false;
        }
        lock();
        doc.busy = true;
        return true;
    };
    SamplerTransfer::startSend(m_services.mainThread(), doc, *m_driver, options, m_abort, started,
        [this, regionMode] { sendFinished(regionMode); });
}

void SampleTransferDialog::sendFinished(bool regionMode)
{
    m_services.document().busy = false;
    const auto outcome = SamplerTransfer::sendFinished(
        !regionMode, m_saveTemplateCheck->isChecked(), m_abort, m_driver->isAborted());
    if (outcome.saveTemplate)
        emit templateWanted();
    if (!m_driver->devicesFailed()) // the driver has told why
        m_services.prompt().information(outcome.message);
    m_services.setStatus(1, kInactive);
    // Reset only after the outcome has been judged from it; cleared sooner, an aborted send could
    // pass for a complete one.
    m_abort = false;
    unlock();
}

void SampleTransferDialog::onRequest()
{
    startReceive(false);
}

void SampleTransferDialog::onWaitForSend()
{
    startReceive(true);
}

void SampleTransferDialog::startReceive(bool waitForSend)
{
    if (!transferAllowed())
        return;
    const auto started = [this] {
        lock();
        m_services.document().busy = true;
        // From here the driver fills m_incoming instead of the document's buffer, so a reception
        // that breaks off leaves the document's samples untouched. receiveFinished binds the
        // document again.
        m_driver->setDocumentStream(&m_incoming);
    };
    SamplerTransfer::startReceive(*m_driver, m_positionSpin->value(),
        m_sampler.currentProfile().offset, waitForSend, started,
        [this](std::uint8_t channels, std::uint32_t rate, std::uint32_t bytes) {
            receiveFinished(channels, rate, bytes);
        });
}

void SampleTransferDialog::onAbort()
{
    m_abort = true;
    if (m_driver)
        m_driver->abort();
    m_services.setStatus(1, kInactive);
    // The other controls come back when the driver and the sequence report their end, a
    // packet later: a new transfer must not start while they are still on their way out.
    m_abortButton->setEnabled(false);
}

void SampleTransferDialog::receiveFinished(
    std::uint8_t channels, std::uint32_t rate, std::uint32_t bytes)
{
    // This comes first because the driver must no longer point at m_incoming, which is swapped and
    // cleared below.
    bindDocumentStream();
    // With 0 bytes nothing is taken and the document keeps its samples; the dialog then stays
    // open, unlocked for another try.
    const bool taken = bytes != 0 && takeReceivedSample(channels, rate, bytes);
    m_services.document().busy = false;
    m_incoming.clear();
    if (!taken) {
        unlock();
        return;
    }
    // Both flags must be set before accept: it leads to done, which returns at once while
    // m_running is set, and then to afterClosing, which reads m_received. The controls stay locked
    // until prepareForShow unlocks them for the next showing.
    m_running = false;
    m_received = true;
    accept();
}

bool SampleTransferDialog::takeReceivedSample(
    std::uint8_t channels, std::uint32_t rate, std::uint32_t bytes)
{
    SampleDocument& doc = m_services.document();
    const bool present = doc.documentPresent;
    if (present) {
        // The undo record has to be made while the document still holds the old samples. If that
        // fails, the swap is skipped: the received sample is dropped and the old ones stay. An
        // empty window has nothing to record.
        doc.beginEdit();
        try {
            m_services.undoRecord().recordSampleReplaced(doc, UndoKind::SampleReplacedKeep);
        } catch (const FileError&) {
            m_services.prompt().error(kProcessingErrorMessage);
            return false;
        }
    }
    // The contents change places while doc.buffer itself stays where it is, so the pointer
    // bindDocumentStream has just given the driver remains valid.
    std::swap(doc.buffer, m_incoming);
    SamplerTransfer::receiveFinished(doc, channels, rate, bytes, m_roundRateCheck->isChecked());
    doc.markModified();
    doc.notify(DocumentChange::Modified);
    m_receivedIntoEmpty = !present;
    return true;
}

// ---------------------------------------------------------------- closing

void SampleTransferDialog::keyPressEvent(QKeyEvent* event)
{
    // The Abort button tells the phases apart. While it is enabled, Escape aborts; once onAbort
    // has disabled it and the transfer is still ending, the next test swallows the key. Otherwise
    // Escape closes the dialog as usual.
    if (event->key() == Qt::Key_Escape && m_abortButton->isEnabled()) {
        onAbort();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_running) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SampleTransferDialog::closeEvent(QCloseEvent* event)
{
    // The transfer would go on with nobody to abort it.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// OK, Escape, the window's close button and the accept of a finished reception all come through
// here, which makes it the one place to run afterClosing.
void SampleTransferDialog::done(int result)
{
    if (m_running)
        return;
    // The base class hides the dialog first, so the signals of afterClosing reach the window with
    // the dialog already out of the way.
    QDialog::done(result);
    afterClosing();
}

void SampleTransferDialog::afterClosing()
{
    // An empty list gives -1, which is not stored, so the remembered index survives.
    if (selectedProfile() >= 0)
        m_services.configuration().lastProfileIndex = selectedProfile();
    SampleDocument& doc = m_services.document();
    // m_receivedIntoEmpty is tested first because m_received is set in that case too. Only the
    // last branch, for a document left as it was, reopens the output that prepareForShow closed.
    if (m_receivedIntoEmpty) {
        emit receivedAsNewDocument(kUntitled);
    } else if (m_received) {
        emit receivedIntoDocument();
    } else if (doc.documentPresent) {
        m_transport.reopenOutput();
        m_services.notify(DocumentChange::Points);
    }
    m_receivedIntoEmpty = false;
    m_received = false;
    m_services.actions().update();
}

} // namespace sw
