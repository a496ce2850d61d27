#include "app/EditCommands.h"

#include "app/MainWindow.h"
#include "app/WindowActions.h"
#include "document/EditHost.h"
#include "document/UndoRecord.h"
#include "document/ViewGeometry.h"
#include "edit/Crop.h"
#include "edit/SegmentEdits.h"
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

EditCommands::EditCommands(MainWindow& window, EditHost& host, UserPrompt& prompt)
    : QObject(&window)
    , m_window(window)
    , m_host(host)
    , m_prompt(prompt)
{
    m_window.onCommand("edit-undo", [this] { onUndo(); });
    m_window.onCommand("edit-copy-all", [this] { onCopyAll(); });
    m_window.onCommand("segment-copy", [this] { onCopySegment(); });
    m_window.onCommand("edit-paste-keep-points", [this] { pasteAll(PasteMode::KeepPoints); });
    m_window.onCommand("edit-paste-find-points", [this] { pasteAll(PasteMode::FindNewPoints); });
    m_window.onCommand("segment-paste", [this] { onPasteIntoSegment(); });
    m_window.onCommand("segment-silence", [this] { onSilence(); });
    m_window.onCommand("edit-silence", [this] { onSilence(); });
    m_window.onCommand("segment-reverse", [this] { onReverse(); });
    m_window.onCommand("edit-reverse", [this] { onReverse(); });
    m_window.onCommand("edit-crop", [this] { onCrop(); });
    connect(m_window.findChild<QMenu*>("menu-edit"), &QMenu::aboutToShow, this,
        &EditCommands::refreshPasteItems);
    // Ctrl+V works without opening the menu first once wave data was copied.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
        &EditCommands::refreshPasteItems);
    m_window.waveBox()->installEventFilter(this);
    m_clipboardHasWave = clipboardHasWave();
}

void EditCommands::updateActions()
{
    const SampleDocument& doc = m_window.document();
    const bool present = doc.documentPresent;
    QAction* undo = m_window.actions().get("edit-undo");
    undo->setEnabled(present && m_window.undoRecord().available());
    undo->setText(QString::fromStdString(doc.undoCaption));
    for (const char* name : { "edit-copy-all", "edit-crop", "segment-copy", "segment-paste",
             "segment-silence", "edit-silence", "segment-reverse", "edit-reverse" })
        m_window.actions().get(name)->setEnabled(present);
    m_window.actions().get("edit-paste-keep-points")->setEnabled(present && m_clipboardHasWave);
    m_window.actions().get("edit-paste-find-points")->setEnabled(m_clipboardHasWave);
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
        m_mouse = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QObject::eventFilter(watched, event);
}

Segment EditCommands::segmentUnderMouse() const
{
    const SampleDocument& doc = m_window.document();
    const WaveBox* box = m_window.waveBox();
    const int width = std::max(2, box->width());
    const int x = std::clamp(m_mouse.x(), 1, width - 1);
    const double p = ViewGeometry::of(doc, width).exactPositionAt(x);
    return segmentAt(doc, p, clickChannelFor(doc, m_mouse.y() < box->height() / 2));
}

void EditCommands::finish()
{
    m_window.updateTitle();
    updateActions();
}

// An edit whose undo file fails changes nothing; the user learns why.
void EditCommands::runGuarded(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const std::exception&) {
        m_window.document().busy = false;
        m_prompt.error(kProcessingErrorMessage);
    }
    finish();
}

void EditCommands::onUndo()
{
    runGuarded([this] { m_window.undoRecord().undo(m_window.document(), m_host); });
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
    if (m_window.document().documentPresent)
        putOnClipboard(copyAll(m_window.document()));
}

void EditCommands::onCopySegment()
{
    if (m_window.document().documentPresent)
        putOnClipboard(copySegment(m_window.document(), segmentUnderMouse()));
}

void EditCommands::pasteAll(PasteMode mode)
{
    SampleDocument& doc = m_window.document();
    if (mode == PasteMode::KeepPoints && !doc.documentPresent)
        return;
    const QByteArray block = clipboardWave();
    if (block.isEmpty())
        return;
    runGuarded([&] {
        sw::pasteAll(doc, m_window.undoRecord(), m_host, m_prompt,
            reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size()),
            mode, m_window.configuration().setOneBar, m_window.waveBox()->width());
    });
}

void EditCommands::onPasteIntoSegment()
{
    SampleDocument& doc = m_window.document();
    const QByteArray block = clipboardWave();
    if (!doc.documentPresent || block.isEmpty())
        return;
    runGuarded([&] {
        sw::pasteIntoSegment(doc, m_window.undoRecord(), m_host, segmentUnderMouse(),
            reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size()));
    });
}

void EditCommands::onSilence()
{
    if (m_window.document().documentPresent)
        runGuarded([this] {
            silenceSegment(m_window.document(), m_window.undoRecord(), m_host, segmentUnderMouse());
        });
}

void EditCommands::onReverse()
{
    if (m_window.document().documentPresent)
        runGuarded([this] {
            reverseSegment(m_window.document(), m_window.undoRecord(), m_host, segmentUnderMouse());
        });
}

void EditCommands::onCrop()
{
    if (m_window.document().documentPresent)
        runGuarded([this] { cropToRegion(m_window.document(), m_window.undoRecord(), m_host); });
}

void EditCommands::refreshPasteItems()
{
    m_clipboardHasWave = clipboardHasWave();
    updateActions();
}

} // namespace sw
