/*
 * A file dialog with a panel that shows the selected file's format and size and can play it. A new
 * selection stops the playback, clears the labels and describes the file, then plays it if Auto
 * Play is ticked, the file is a loadable WAVE or AIFF and it is not the one remembered from
 * before. The text of the Play button doubles as the playback state, which playClicked reads back.
 * The audition object is held by reference, so the dialog stops it and releases its output on
 * closing and withdraws its callback on destruction.
 */
#include "app/OpenWaveDialog.h"

#include "app/HelpTopics.h"
#include "document/OpenDescription.h"
#include "editor/FileAudition.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace sw {

namespace {
    // The decoder's formats, which open as 16-bit copies.
    constexpr const char* kConvertedPatterns
        = "*.flac *.ogg *.oga *.aifc *.caf *.w64 *.rf64 *.au *.snd";
    const QStringList kFilters { "AIFF (Apple) (*.aif *.aiff)", "Wave (Microsoft) (*.wav)",
        QString("Other sound files, opened as 16-bit copies (%1)").arg(kConvertedPatterns),
        QString("All sound files (*.wav *.aif *.aiff %1)").arg(kConvertedPatterns),
        "All files (*)" };

    QString extensionOf(const QString& path)
    {
        // Lower case makes the later comparisons ignore case. The last dot counts and is kept:
        // "Loop.v2.WAV" gives ".wav", and a name without a dot gives an empty string.
        const QString name = QFileInfo(path).fileName().toLower();
        const qsizetype dot = name.lastIndexOf('.');
        return dot < 0 ? QString() : name.mid(dot);
    }

    bool isFile(const QString& path)
    {
        // A name with an asterisk is taken for a pattern, not a file, whatever the disk holds.
        return !QFileInfo(path).fileName().contains('*') && QFileInfo(path).isFile();
    }

    bool auditionable(const QString& path)
    {
        const QString ext = extensionOf(path);
        return (ext == ".wav" || ext == ".aif" || ext == ".aiff") && isFile(path);
    }

    // A file the panel describes: one of the program's own forms or one it converts.
    bool describable(const QString& path)
    {
        const QString ext = extensionOf(path);
        // The ending must match a whole entry of the list: ".au" finds "*.au", while ".a" finds
        // nothing.
        return auditionable(path)
            || (!ext.isEmpty() && QString(kConvertedPatterns).split(' ').contains("*" + ext)
                && isFile(path));
    }
} // namespace

OpenWaveDialog::OpenWaveDialog(
    const QString& folder, FileAudition& audition, bool autoPlay, QWidget* parent)
    : QFileDialog(parent, "Open Waveform", folder)
    , m_audition(audition)
{
    setObjectName("OpenWaveDialog");
    setHelpTopic(this, HelpTopic::FileMenu);
    // The widget dialog: the panel goes into its own layout.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(kFilters);
    // Entry 1 is the Wave filter, so a change of order in kFilters changes the filter the dialog
    // starts with.
    selectNameFilter(kFilters[1]);
    setDefaultSuffix("wav");
    setLabelText(QFileDialog::Accept, "&Open");
    setLabelText(QFileDialog::Reject, "Cancel");

    auto* panel = new QWidget(this);
    panel->setObjectName("previewPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);
    m_format = new QLabel(panel);
    m_format->setObjectName("formatValue");
    m_size = new QLabel(panel);
    m_size->setObjectName("sizeValue");
    grid->addWidget(new QLabel("Format:", panel), 0, 0);
    grid->addWidget(m_format, 0, 1);
    grid->addWidget(new QLabel("Size:", panel), 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->setColumnStretch(1, 1);
    m_autoPlay = new QCheckBox("Auto Play", panel);
    m_autoPlay->setObjectName("autoPlayBox");
    m_autoPlay->setChecked(autoPlay);
    m_play = new QPushButton("Play", panel);
    m_play->setObjectName("playButton");
    // An auto-default button could become the dialog's default and take the Enter key from Open.
    m_play->setAutoDefault(false);
    auto* help = new QPushButton("&Help", panel);
    help->setObjectName("helpButton");
    help->setAutoDefault(false);
    grid->addWidget(m_autoPlay, 0, 2);
    grid->addWidget(m_play, 1, 2);
    grid->addWidget(help, 1, 3);
    // The panel takes a new row below the existing ones and spans all their columns. Another kind
    // of layout gets it appended.
    if (auto* own = qobject_cast<QGridLayout*>(layout()))
        own->addWidget(panel, own->rowCount(), 0, 1, own->columnCount());
    else
        layout()->addWidget(panel);
    resize(760, 520);
    // Sizes such as "689 KiB" and the dates are shown whole; the name takes the rest.
    if (auto* details = findChild<QTreeView*>("treeView")) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        // This call sets every column, so it must come before the one that lets column 0 stretch,
        // or it would undo it.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }

    connect(this, &QFileDialog::currentChanged, this, &OpenWaveDialog::selectionChanged);
    connect(m_play, &QPushButton::clicked, this, &OpenWaveDialog::playClicked);
    connect(help, &QPushButton::clicked, this, [] { requestHelp(HelpTopic::FileMenu); });
    // When a file plays to its end, the button returns to "Play" without a click.
    m_audition.fileEnded = [this] { m_play->setText("Play"); };
}

OpenWaveDialog::~OpenWaveDialog()
{
    // The callback captures this dialog, and the audition can live on after it; a late call would
    // reach a destroyed button.
    m_audition.fileEnded = nullptr;
}

bool OpenWaveDialog::autoPlay() const
{
    return m_autoPlay->isChecked();
}

QString OpenWaveDialog::chosenFile() const
{
    // Empty unless the dialog was accepted, so a caller can test the string alone; after Cancel a
    // file may still be selected.
    return result() == QDialog::Accepted && !selectedFiles().isEmpty() ? selectedFiles().first()
                                                                       : QString();
}

void OpenWaveDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // Forgetting the last file lets the same one be auditioned again when the dialog is shown
    // anew.
    m_lastAuditioned.clear();
    m_audition.releaseOutput();
}

void OpenWaveDialog::done(int result)
{
    // Accepting and rejecting both pass through here, so playback ends and the output is released
    // before the dialog reports its result.
    stop();
    m_audition.releaseOutput();
    QFileDialog::done(result);
}

void OpenWaveDialog::clearLabels()
{
    m_format->clear();
    m_size->clear();
}

void OpenWaveDialog::stop()
{
    m_play->setText("Play");
    m_audition.stopFile();
}

bool OpenWaveDialog::describe(const QString& path)
{
    // Returns true when the file can be loaded, which selectionChanged and playClicked require
    // before playing it. Otherwise the format label carries the description's own text.
    const OpenDescription d = describeForOpen(path.toStdString());
    if (d.action == OpenDescription::Action::Load) {
        const WaveFormat& f = d.probe.format;
        m_format->setText(QString("%1hz / %2 bit / %3")
                              .arg(f.sampleRate)
                              .arg(f.bitsPerSample)
                              .arg(f.channels == 1 ? "mono" : "stereo"));
        // This is the size of the sample data, in whole units rounded down: 705600 bytes show as
        // 689 kb, and 1000 bytes as 0 kb.
        m_size->setText(QString("%1 kb").arg(d.probe.dataSize / 1024));
        return true;
    }
    m_format->setText(QString::fromStdString(d.formatLabel()));
    // Without a loadable format the size of the whole file is shown instead, and a missing file
    // leaves the label empty.
    if (d.probe.exists)
        m_size->setText(QString("%1 kb").arg(QFileInfo(path).size() / 1024));
    return false;
}

void OpenWaveDialog::play(const QString& path)
{
    // The text changes before the call, so if the file ends during playFile, the "Play" set by the
    // callback is not overwritten.
    m_play->setText("Stop");
    if (!m_audition.playFile(path))
        m_play->setText("Play");
}

void OpenWaveDialog::selectionChanged(const QString& path)
{
    clearLabels();
    stop();
    if (!describable(path))
        return;
    const bool loads = describe(path);
    // The labels are already filled here, so a repeated report of the same path refreshes them
    // without restarting the sound. Files in converted formats also stop here: they are described
    // but not played.
    if (path == m_lastAuditioned || !auditionable(path))
        return;
    m_lastAuditioned = path;
    if (loads && m_autoPlay->isChecked())
        play(path);
}

void OpenWaveDialog::playClicked()
{
    const QStringList selected = selectedFiles();
    // Anything but exactly one selected file gives an empty path, which fails the test of the
    // ending below and leads to stop().
    const QString path = selected.size() == 1 ? selected.first() : QString();
    if (m_play->text() == "Play" && extensionOf(path) == ".wav" && auditionable(path)
        && m_autoPlay->isChecked()) {
        // Stopping and clearing come before describe, which can leave the size label untouched and
        // would otherwise show an old value.
        stop();
        clearLabels();
        if (describe(path))
            play(path);
        return;
    }
    stop();
}

} // namespace sw
