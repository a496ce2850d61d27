#include "app/EditCommands.h"

#include "app/MainWindow.h"
#include "edit/Crop.h"
#include "edit/EditHost.h"
#include "edit/SegmentEdits.h"
#include "edit/UndoRecord.h"
#include "process/ProcessMessages.h"
#include "util/TempFile.h"
#include "util/UserPrompt.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace sw {

EditCommands::EditCommands(MainWindow& form, EditHost& host, UserPrompt& prompt)
    : QObject(&form)
    , m_form(form)
    , m_host(host)
    , m_prompt(prompt)
{
    connectItem("mnuUndo", &EditCommands::onUndo);
    connectItem("mnuCopyAll", &EditCommands::onCopyAll);
    connectItem("CopySegment1", &EditCommands::onCopySegment);
    connect(item("mnuPasteAllKeep"), &QAction::triggered, this, [this] {
        if (idle())
            pasteAll(PasteMode::KeepPoints);
    });
    connect(item("mnuPasteNew"), &QAction::triggered, this, [this] {
        if (idle())
            pasteAll(PasteMode::FindNewPoints);
    });
    connectItem("PasteIntoSegment2", &EditCommands::onPasteIntoSegment);
    connectItem("popupSilence", &EditCommands::onSilence);
    connectItem("Silence1", &EditCommands::onSilence);
    connectItem("PopupRev", &EditCommands::onReverse);
    connectItem("Reverse1", &EditCommands::onReverse);
    connectItem("CropRegion1", &EditCommands::onCrop);
    connect(
        m_form.findChild<QMenu*>("Edit1"), &QMenu::aboutToShow, this, &EditCommands::refreshPasteItems);
    // Ctrl+V works without opening the menu first once wave data was copied.
    connect(
        QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::refreshPasteItems);
    m_form.waveBox()->installEventFilter(this);
    m_clipboardHasWave = clipboardHasWave();
}

QAction* EditCommands::item(const char* name) const
{
    return m_form.findChild<QAction*>(name);
}

void EditCommands::connectItem(const char* name, void (EditCommands::*handler)())
{
    connect(item(name), &QAction::triggered, this, [this, handler] {
        if (idle())
            (this->*handler)();
    });
}

bool EditCommands::idle() const
{
    return !m_form.document().busy && !m_form.loadInProgress() && !m_form.finderRunning();
}

void EditCommands::updateActions()
{
    const SampleDocument& doc = m_form.document();
    const bool present = doc.documentPresent;
    QAction* undo = item("mnuUndo");
    undo->setEnabled(present && m_form.undoRecord().available());
    undo->setText(QString::fromStdString(doc.undoCaption));
    for (const char* name : { "mnuCopyAll", "CropRegion1", "CopySegment1", "PasteIntoSegment2",
             "popupSilence", "Silence1", "PopupRev", "Reverse1" })
        item(name)->setEnabled(present);
    item("mnuPasteAllKeep")->setEnabled(present && m_clipboardHasWave);
    item("mnuPasteNew")->setEnabled(m_clipboardHasWave);
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
        m_mouse = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QObject::eventFilter(watched, event);
}

Segment EditCommands::segmentUnderMouse() const
{
    const SampleDocument& doc = m_form.document();
    const WaveBox* box = m_form.waveBox();
    const int width = std::max(2, box->width());
    const int x = std::clamp(m_mouse.x(), 1, width - 1);
    const double p = double(x) / width * doc.view.length + doc.view.start;
    return segmentAt(doc, p, clickChannelFor(doc, m_mouse.y() < box->height() / 2));
}

void EditCommands::finish()
{
    m_form.updateTitle();
    updateActions();
}

// An edit whose undo file fails changes nothing; the user learns why.
void EditCommands::runGuarded(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const std::exception&) {
        m_form.document().busy = false;
        m_prompt.error(kProcessingErrorMessage);
    }
    finish();
}

void EditCommands::onUndo()
{
    runGuarded([this] { m_form.undoRecord().undo(m_form.document(), m_host); });
}

void EditCommands::putOnClipboard(const std::vector<std::uint8_t>& image)
{
    if (image.empty())
        return;
    auto* data = new QMimeData;
    data->setData(kWaveMimeType,
        QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray EditCommands::clipboardWave() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kWaveMimeType) ? data->data(kWaveMimeType) : QByteArray();
}

bool EditCommands::clipboardHasWave() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kWaveMimeType);
}

void EditCommands::onCopyAll()
{
    if (m_form.document().documentPresent)
        putOnClipboard(copyAll(m_form.document()));
}

void EditCommands::onCopySegment()
{
    if (m_form.document().documentPresent)
        putOnClipboard(copySegment(m_form.document(), segmentUnderMouse()));
}

void EditCommands::pasteAll(PasteMode mode)
{
    SampleDocument& doc = m_form.document();
    if (mode == PasteMode::KeepPoints && !doc.documentPresent)
        return;
    const QByteArray block = clipboardWave();
    if (block.isEmpty())
        return;
    runGuarded([&] {
        sw::pasteAll(doc, m_form.undoRecord(), m_host, m_prompt,
            reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size()),
            mode, m_form.configuration().setOneBar, m_form.waveBox()->width());
    });
}

void EditCommands::onPasteIntoSegment()
{
    SampleDocument& doc = m_form.document();
    const QByteArray block = clipboardWave();
    if (!doc.documentPresent || block.isEmpty())
        return;
    runGuarded([&] {
        sw::pasteIntoSegment(doc, m_form.undoRecord(), m_host, segmentUnderMouse(),
            reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size()));
    });
}

void EditCommands::onSilence()
{
    if (m_form.document().documentPresent)
        runGuarded([this] {
            silenceSegment(m_form.document(), m_form.undoRecord(), m_host, segmentUnderMouse());
        });
}

void EditCommands::onReverse()
{
    if (m_form.document().documentPresent)
        runGuarded([this] {
            reverseSegment(m_form.document(), m_form.undoRecord(), m_host, segmentUnderMouse());
        });
}

void EditCommands::onCrop()
{
    if (m_form.document().documentPresent)
        runGuarded([this] { cropToRegion(m_form.document(), m_form.undoRecord(), m_host); });
}

void EditCommands::refreshPasteItems()
{
    m_clipboardHasWave = clipboardHasWave();
    updateActions();
}

} // namespace sw
