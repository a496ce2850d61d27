#include "app/ProcessMenu.h"

#include "app/ChannelConvertDialog.h"
#include "app/EditCommands.h"
#include "app/MainWindow.h"
#include "app/NormaliseDialog.h"
#include "app/QuantiseDialog.h"
#include "app/SampleRateDialog.h"
#include "app/StripSilenceDialog.h"
#include "app/WindowTransport.h"
#include "edit/EditHost.h"
#include "process/ChannelModeSwitch.h"
#include "process/ProcessCommands.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QApplication>

namespace sw {

ProcessMenu::ProcessMenu(MainWindow& form, EditHost& host, EditCommands& edit, UserPrompt& prompt,
    MainThread& mainThread)
    : QObject(&form)
    , m_form(form)
    , m_host(host)
    , m_edit(edit)
    , m_context { form.document(), form.undoRecord(), host, prompt, mainThread,
        [this] { finished(); } }
{
    connectItem("Normalise1", &ProcessMenu::onNormalise);
    connectItem("Invert1", &ProcessMenu::onInvert);
    connectItem("Bitreduction1", &ProcessMenu::onQuantise);
    connectItem("Convert1", &ProcessMenu::onConvertChannels);
    connectItem("Adjustsamplerate1", &ProcessMenu::onAdjustSampleRate);
    connectItem("StripSilence1", &ProcessMenu::onStripSilence);
    connect(item("Randomise1"), &QAction::triggered, this, [this] {
        if (idle())
            onRandomise(false);
    });
    connect(item("Randomise2"), &QAction::triggered, this, [this] {
        if (idle())
            onRandomise(true);
    });
    connectItem("LR1", &ProcessMenu::onSplitMode);
    connectItem("LR2", &ProcessMenu::onLinkedMode);
    for (const char* name : { "LR1", "LR2" })
        item(name)->setCheckable(true);
    item("LR1")->setChecked(true);
}

QAction* ProcessMenu::item(const char* name) const
{
    return m_form.findChild<QAction*>(name);
}

void ProcessMenu::connectItem(const char* name, void (ProcessMenu::*handler)())
{
    connect(item(name), &QAction::triggered, this, [this, handler] {
        if (idle())
            (this->*handler)();
    });
}

bool ProcessMenu::idle() const
{
    return !m_form.document().busy && !m_form.loadInProgress() && !m_form.finderRunning();
}

void ProcessMenu::updateActions()
{
    const SampleDocument& doc = m_form.document();
    for (const char* name : { "Normalise1", "Invert1", "Bitreduction1", "Convert1",
             "Adjustsamplerate1", "StripSilence1", "Randomise1", "Randomise2" })
        item(name)->setEnabled(doc.documentPresent);
    for (const char* name : { "LR1", "LR2" })
        item(name)->setEnabled(doc.documentPresent && doc.stereo());
    item("LR1")->setChecked(!doc.splitMode());
    item("LR2")->setChecked(doc.splitMode());
}

void ProcessMenu::started()
{
    m_form.updateTitle();
    m_edit.updateActions();
}

void ProcessMenu::finished()
{
    // Invert closed the output for its run; without opening it again nothing would play.
    m_form.transport().reopenOutput();
    m_form.documentEdited(); // also starts a pending point search
    m_edit.updateActions();
}

void ProcessMenu::onNormalise()
{
    m_host.stopPlayback();
    NormaliseDialog dialog(m_settings, &m_form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.store(m_settings);
    const auto percentage = ProcessSettings::parseWholeNumber(m_settings.normalisePercentage);
    if (!percentage)
        return;
    startNormalise(m_context, NormaliseOptions { *percentage, m_settings.normaliseDcCentre });
    started();
}

void ProcessMenu::onInvert()
{
    startInvert(m_context);
    started();
}

void ProcessMenu::onQuantise()
{
    m_host.stopPlayback();
    QuantiseDialog dialog(m_settings.quantisePosition, &m_form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_settings.quantisePosition = dialog.level();
    m_settings.processingOption = dialog.level();
    startQuantise(m_context, dialog.level());
    started();
}

void ProcessMenu::onConvertChannels()
{
    const bool stereo = m_form.document().stereo();
    m_host.stopPlayback();
    ChannelConvertDialog dialog(stereo, &m_form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int choice = dialog.choice();
    m_settings.processingOption = choice;
    static constexpr ChannelConversion kToMono[]
        = { ChannelConversion::UseLeft, ChannelConversion::UseRight, ChannelConversion::Merge };
    const ChannelConversion conversion
        = stereo ? kToMono[std::clamp(choice, 0, 2)] : ChannelConversion::MonoToStereo;
    startConvertChannels(m_context, conversion);
    started();
}

void ProcessMenu::onAdjustSampleRate()
{
    SampleRateDialog dialog(m_form.document().format.sampleRate, &m_form);
    if (dialog.exec() != QDialog::Accepted || !dialog.rate())
        return;
    adjustSampleRate(m_context, *dialog.rate());
    started();
}

void ProcessMenu::onStripSilence()
{
    Configuration& config = m_form.configuration();
    StripSilenceDialog dialog(config.thold, config.gapp, m_settings.stripPointMode, &m_form);
    const bool ok = dialog.exec() == QDialog::Accepted;
    config.thold = m_settings.stripThreshold = dialog.threshold();
    config.gapp = m_settings.stripGap = dialog.gap();
    if (!ok)
        return;
    m_settings.stripPointMode = dialog.pointMode();
    StripSilenceOptions options;
    options.threshold = m_settings.stripThreshold;
    options.gap = m_settings.stripGap;
    options.pointMode = static_cast<StripPointMode>(m_settings.stripPointMode);
    options.addAtCurrentLength = item("popupaddcur")->isChecked();
    options.smooth = item("Smooth1")->isChecked();
    if (startStripSilence(m_context, options))
        started();
}

void ProcessMenu::onRandomise(bool keepPoints)
{
    RandomiseOptions options;
    options.keepPoints = keepPoints;
    if (startRandomise(m_context, options))
        started();
}

void ProcessMenu::onSplitMode()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    toLinkedMode(m_form.document(), m_host, false, m_form.waveBox()->width());
    QApplication::restoreOverrideCursor();
    channelModeChanged();
}

void ProcessMenu::onLinkedMode()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    toSplitMode(m_form.document(), m_host);
    QApplication::restoreOverrideCursor();
    channelModeChanged();
}

void ProcessMenu::channelModeChanged()
{
    m_form.formatChanged();
}

} // namespace sw
