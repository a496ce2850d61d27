/*
 * Lets the user pick, edit, store and delete sampler profiles. ProfileControls holds the state
 * behind the widgets: showControls() writes it to the screen and controlsShown() reads it back, so
 * a change to the state starts with one and ends with the other. Each showing first refreshes the
 * MIDI ports, then the profile list, then reads the chosen profile, because the profile is checked
 * against the number of ports. Closing the dialog copies the port, channel and profile choice into
 * the configuration.
 */
#include "app/ProfileManagerDialog.h"

#include "app/ProfileNameDialog.h"
#include "app/SampleTransferDialog.h"
#include "app/SamplerCommands.h"
#include "sampler/MidiBackend.h"
#include "util/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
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

    QString text(const std::string& s)
    {
        return QString::fromStdString(s);
    }
} // namespace

ProfileManagerDialog::ProfileManagerDialog(SamplerCommands& sampler, const WindowServices& services)
    : QDialog(&services.window())
    , m_sampler(sampler)
    , m_services(services)
{
    // The widgets must exist before showControls() writes to them. The configured channel is
    // brought into the spin box's range first: 0 becomes 1 and 20 becomes 16.
    createControls();
    m_controls.channel = std::clamp(services.configuration().midiChannel, 1, 16);
    m_controls.protocolChanged();
    showControls();
}

void ProfileManagerDialog::createControls()
{
    setObjectName("ProfileManagerDialog");
    setWindowTitle("Sampler profile manager");
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    int row = 0;
    // Adds a caption and its control in the next grid row. The label is returned so that the
    // caller can hide or disable it along with the control; row is captured by reference, so rows
    // added by hand must advance it too.
    const auto addRow = [&](const char* caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
        return label;
    };
    const auto combo = [this](const char* name, const char* hint) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setMinimumWidth(260);
        setHint(box, hint);
        return box;
    };
    const auto spin = [this](const char* name, const char* hint, int low, int high) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(low, high);
        setHint(box, hint);
        return box;
    };

    m_profileCombo = combo("profileCombo", "Select saved profile");
    addRow("Profile:", m_profileCombo);
    m_protocolCombo = combo("protocolCombo", "Select sampler type");
    m_protocolCombo->addItem(ProfileControls::kProtocolSds);
    addRow("Protocol:", m_protocolCombo);
    m_inputCombo = combo("midiInputCombo", "Midi input device");
    m_inputLabel = addRow("MIDI Input:", m_inputCombo);
    m_outputCombo = combo("midiOutputCombo", "Midi output device");
    m_outputLabel = addRow("MIDI Output:", m_outputCombo);
    m_channelSpin = spin("channelSpin", "Change midi channel", 1, 16);
    // The channel only steps with the arrows, as a typed one could be out of range.
    m_channelSpin->findChild<QLineEdit*>()->setReadOnly(true);
    m_channelLabel = addRow("Channel:", m_channelSpin);
    m_openLoopCheck = new QCheckBox("Open loop", this);
    m_openLoopCheck->setObjectName("openLoopCheck");
    setHint(m_openLoopCheck, "Select transfer type");
    grid->addWidget(m_openLoopCheck, row++, 1);
    m_offsetSpin = spin("offsetSpin", "Change offset of sample number", -1024, 1024);
    addRow("Offset:", m_offsetSpin);
    // The controls of the SCSI protocols and the sysex ID have no protocol that shows them.
    m_sysexSpin = spin("sysexIdSpin", "Change sysex ID of sampler", 1, 16);
    addRow("Sysex ID:", m_sysexSpin)->hide();
    // Hidden controls still take part in showControls() and controlsShown(), so their values are
    // carried along when a profile is edited.
    m_sysexSpin->hide();
    m_scsiAdaptorCombo = combo("scsiAdaptorCombo", "SCSI Host Adaptor");
    m_scsiAdaptorCombo->addItem(ProfileControls::kNoHostAdaptor);
    addRow("SCSI  Adaptor:", m_scsiAdaptorCombo)->hide();
    m_scsiAdaptorCombo->hide();
    m_scsiDeviceCombo = combo("scsiDeviceCombo", "SCSI Sampler");
    addRow("SCSI Device:", m_scsiDeviceCombo)->hide();
    m_scsiDeviceCombo->hide();

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press the focused one. Switching that off leaves OK as the default button.
        b->setAutoDefault(false);
        setHint(b, hint);
        buttons->addWidget(b);
        return b;
    };
    m_storeButton = button("storeButton", "Store", "Store current sampler profile");
    m_deleteButton = button("deleteButton", "Delete", "Delete selected sampler profile");
    buttons->addStretch(1);
    m_okButton = button("okButton", "OK", "Return to Slicewright");
    m_okButton->setDefault(true);
    m_helpButton = button("helpButton", "Help", "View help file");
    outer->addLayout(buttons);

    // The activated signal comes from a choice by the user and not from setCurrentIndex(). The
    // lists can therefore be refilled and set from code without starting these handlers, and code
    // that wants a profile read must call onProfileSelected() itself.
    connect(m_profileCombo, &QComboBox::activated, this, [this] { onProfileSelected(); });
    connect(m_protocolCombo, &QComboBox::activated, this, [this] { onProtocolChanged(); });
    connect(m_storeButton, &QPushButton::clicked, this, [this] { onStore(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_helpButton, &QPushButton::clicked, this,
        [this] { emit m_sampler.helpRequested(SamplerCommands::kHelpTopic); });
}

void ProfileManagerDialog::showModal()
{
    prepareForShow();
    // show() returns at once, so the modality has to be set before it, and callers get no result
    // here; the end of the dialog arrives in done().
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void ProfileManagerDialog::prepareForShow()
{
    // Devices come and go while the program runs: the lists show the ports of now.
    refreshMidiLists();
    fillProfiles();
    // The remembered position may be out of date, for instance 5 in a list of three, and is then
    // passed over. A visible transfer dialog comes second and so overrides the remembered profile.
    const int last = m_services.configuration().pno;
    if (last >= 0 && last < m_profileCombo->count())
        selectProfile(last);
    SampleTransferDialog& transfer = m_sampler.transferDialog();
    if (transfer.isVisible())
        selectProfile(transfer.selectedProfile());
    // Selecting a position from code does not load it. This call does, and needs the port lists
    // filled above.
    onProfileSelected();
}

void ProfileManagerDialog::refreshMidiLists()
{
    MidiBackend& midi = m_sampler.midi();
    // Refills one combo box and the name list kept beside it, in the same order, so an index is
    // valid in both. The choice is held by name, since positions shift: with "B" chosen in A, B, a
    // new list of just B selects position 0. A device that is gone gives way to the first one, and
    // an empty list to -1.
    const auto fill
        = [](QComboBox* box, std::vector<std::string>& kept, std::vector<std::string> names) {
              const QString before = box->currentText();
              kept = std::move(names);
              box->clear();
              for (const std::string& n : kept)
                  box->addItem(text(n));
              const int again = box->findText(before);
              box->setCurrentIndex(again >= 0 ? again : (kept.empty() ? -1 : 0));
          };
    fill(m_inputCombo, m_inputs, midi.inputNames());
    fill(m_outputCombo, m_outputs, midi.outputNames());
}

void ProfileManagerDialog::fillProfiles()
{
    // The position must be read before clear(), which resets it to -1. With nothing chosen, 0 is
    // passed on.
    const int remembered = std::max(0, m_profileCombo->currentIndex());
    const SamplerProfileStore::List list = m_sampler.profiles().fill(remembered);
    m_profileCombo->clear();
    for (const std::string& item : list.items)
        m_profileCombo->addItem(text(item));
    m_profileCombo->setCurrentIndex(list.selected);
    m_deleteButton->setEnabled(list.deleteEnabled);
}

int ProfileManagerDialog::selectedProfile() const
{
    return m_profileCombo->currentIndex();
}

void ProfileManagerDialog::selectProfile(int position)
{
    if (position >= 0 && position < m_profileCombo->count())
        m_profileCombo->setCurrentIndex(position);
}

std::string ProfileManagerDialog::selectedName() const
{
    return m_profileCombo->currentText().toStdString();
}

void ProfileManagerDialog::onProfileSelected()
{
    std::optional<PortChoice> choice;
    try {
        choice = m_sampler.readProfile(selectedName());
    } catch (const ProfileError&) {
        // A profile that cannot be read leaves the controls as they were.
        m_services.prompt().error(SamplerProfileStore::kCorrupted);
        return;
    }
    SamplerProfile& profile = m_sampler.currentProfile();
    std::optional<std::string> message = m_controls.show(
        profile, static_cast<int>(m_inputs.size()), static_cast<int>(m_outputs.size()));
    // At most one message appears: the one from show() takes precedence over the missing-device
    // text. It is raised after showControls(), so the user sees the loaded values behind it.
    if (!message && choice && choice->missing)
        message = ProfileControls::kDeviceOutOfRange;
    showControls();
    if (message)
        m_services.prompt().warning(*message);
}

void ProfileManagerDialog::onProtocolChanged()
{
    // The widgets are read first because showControls() rewrites them all; without this, edits not
    // yet stored would be lost on a change of protocol.
    m_controls = controlsShown();
    m_controls.protocolChanged();
    showControls();
}

void ProfileManagerDialog::showControls()
{
    m_protocolCombo->setCurrentIndex(m_controls.protocol);
    m_inputCombo->setCurrentIndex(m_controls.midiInput);
    m_outputCombo->setCurrentIndex(m_controls.midiOutput);
    m_scsiAdaptorCombo->setCurrentIndex(m_controls.scsiAdaptor);
    m_scsiDeviceCombo->setCurrentIndex(m_controls.scsiDevice);
    m_channelSpin->setValue(m_controls.channel);
    m_openLoopCheck->setChecked(m_controls.openLoop);
    m_offsetSpin->setValue(m_controls.offset);
    m_sysexSpin->setValue(m_controls.sysexId);
    // The labels follow their controls, so a caption does not look active beside a disabled list.
    for (QWidget* w : { static_cast<QWidget*>(m_inputCombo), static_cast<QWidget*>(m_outputCombo),
             static_cast<QWidget*>(m_inputLabel), static_cast<QWidget*>(m_outputLabel),
             static_cast<QWidget*>(m_channelSpin), static_cast<QWidget*>(m_channelLabel) })
        w->setEnabled(m_controls.midiListsEnabled);
    m_scsiAdaptorCombo->setEnabled(m_controls.scsiListsEnabled);
    m_scsiDeviceCombo->setEnabled(m_controls.scsiListsEnabled);
    m_openLoopCheck->setVisible(m_controls.midiListsEnabled);
}

ProfileControls ProfileManagerDialog::controlsShown() const
{
    // Starting from a copy keeps the fields that no widget holds, such as midiListsEnabled and
    // scsiListsEnabled.
    ProfileControls c = m_controls;
    c.protocol = m_protocolCombo->currentIndex();
    c.midiInput = m_inputCombo->currentIndex();
    c.midiOutput = m_outputCombo->currentIndex();
    c.scsiAdaptor = m_scsiAdaptorCombo->currentIndex();
    c.scsiDevice = m_scsiDeviceCombo->currentIndex();
    c.channel = m_channelSpin->value();
    c.openLoop = m_openLoopCheck->isChecked();
    c.offset = m_offsetSpin->value();
    c.sysexId = m_sysexSpin->value();
    return c;
}

void ProfileManagerDialog::onStore()
{
    const std::string selected = selectedName();
    // The kNoPresets text stands in the list when there is no profile to name, so it is not
    // offered as a name.
    const QString name = selected == SamplerProfileStore::kNoPresets ? QString() : text(selected);
    ProfileNameDialog naming(name, m_services.prompt(), this);
    if (naming.exec() == QDialog::Accepted)
        writeProfile(naming.name().toStdString());
}

void ProfileManagerDialog::writeProfile(const std::string& name)
{
    m_controls = controlsShown();
    const SamplerProfile record = m_controls.record();
    // The current position is the fallback: if store() throws, the list is refilled all the same
    // and the selection stays where it was.
    int position = selectedProfile();
    try {
        // The port names are stored with the record, looked up in the lists that the combo boxes
        // were filled from.
        position = m_sampler.profiles().store(
            name, record, position, portNamesOf(record, m_inputs, m_outputs));
    } catch (const ConfigError&) {
        m_services.prompt().error(kRegistryUpdateMessage);
    }
    fillProfiles();
    selectProfile(position);
}

void ProfileManagerDialog::onDelete()
{
    const std::string selected = selectedName();
    // The kNoPresets entry is not a profile and cannot be removed.
    if (selected == SamplerProfileStore::kNoPresets)
        return;
    int position = selectedProfile();
    try {
        position = m_sampler.profiles().remove(selected, position);
    } catch (const ConfigError&) {
        m_services.prompt().error(kRegistryUpdateMessage);
    }
    fillProfiles();
    selectProfile(position);
    // The selection now stands on another profile, so its values are loaded. writeProfile() needs
    // no such step, as the controls already show what was stored.
    onProfileSelected();
}

void ProfileManagerDialog::rememberChoice()
{
    Configuration& config = m_services.configuration();
    // An empty port list gives -1, which is kept as 0. The output goes into both did and moutId.
    config.did = std::max(0, m_outputCombo->currentIndex());
    config.minId = std::max(0, m_inputCombo->currentIndex());
    config.moutId = config.did;
    config.midiChannel = m_channelSpin->value();
    // With no profile chosen, the position remembered earlier stays.
    if (selectedProfile() >= 0)
        config.pno = selectedProfile();
}

void ProfileManagerDialog::done(int result)
{
    // QDialog ends accept() and reject() here, so the choice is remembered whether the user
    // presses OK or Escape or closes the window.
    rememberChoice();
    QDialog::done(result);
}

} // namespace sw
