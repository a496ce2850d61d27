#include "app/EditCommands.h"

#include "document/EditHost.h"
#include "document/UndoRecord.h"
#include "document/ViewGeometry.h"
#include "edit/Crop.h"
#include "edit/SegmentEdits.h"
#include "editor/ActionTable.h"
#include "editor/WaveArea.h"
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

EditCommands::EditCommands(const WindowServices& services, EditHost& host, WaveArea& area)
    : QObject(&services.window())
    , m_services(services)
    , m_host(host)
    , m_prompt(services.prompt())
    , m_area(area)
    , m_box(*area.waveBox())
{
    const auto present = [this] { return m_services.document().documentPresent; };
    const auto wave = [this] { return m_clipboardHasWave; };
    m_services.actions().registerCommands({
        { "edit-undo", [this] { onUndo(); },
            [this, present] { return present() && m_services.undoRecord().available(); } },
        { "edit-redo", [this] { onRedo(); },
            [this, present] { return present() && m_services.undoRecord().canRedo(); } },
        { "edit-copy-all", [this] { onCopyAll(); }, present },
        { "segment-copy", [this] { onCopySegment(); }, present },
        { "edit-paste-keep-points", [this] { pasteAll(PasteMode::KeepPoints); },
            [present, wave] { return present() && wave(); } },
        { "edit-paste-find-points", [this] { pasteAll(PasteMode::FindNewPoints); }, wave },
        { "segment-paste", [this] { onPasteIntoSegment(); }, present },
        { "segment-silence", [this] { onSilence(); }, present },
        { "edit-silence", [this] { onSilence(); }, present },
        { "segment-reverse", [this] { onReverse(); }, present },
        { "edit-reverse", [this] { onReverse(); }, present },
        { "edit-crop", [this] { onCrop(); }, present },
    });
    // Undo and Redo name what they change; the one-step toggle names the direction instead.
    QAction* undo = m_services.actions().get("edit-undo");
    QAction* redo = m_services.actions().get("edit-redo");
    connect(&m_services.actions(), &ActionTable::updating, this, [this, undo, redo] {
        const UndoRecord& record = m_services.undoRecord();
        undo->setText(QString::fromStdString(record.mode() == UndoMode::Toggle
                ? m_services.document().undoCaption
                : record.undoText()));
        redo->setText(QString::fromStdString(record.redoText()));
    });
    connect(m_services.window().findChild<QMenu*>("menu-edit"), &QMenu::aboutToShow, this,
        &EditCommands::refreshPasteItems);
    // Ctrl+V works without opening the menu first once wave data was copied.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
        &EditCommands::refreshPasteItems);
    for (QWidget* w : { static_cast<QWidget*>(&m_box), static_cast<QWidget*>(area.barsBox()),
             static_cast<QWidget*>(area.strip()) })
        w->installEventFilter(this);
    m_clipboardHasWave = clipboardHasWave();
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == &m_box)
            m_mouse = at;
        else if (event->type() == QEvent::MouseMove)
            m_mouse.setX(at.x());
    }
    return QObject::eventFilter(watched, event);
}

Segment EditCommands::segmentUnderMouse() const
{
    const SampleDocument& doc = m_services.document();
    const WaveBox* box = &m_box;
    const int width = std::max(2, box->width());
    const int x = std::clamp(m_mouse.x(), 1, width - 1);
    const double p = ViewGeometry::of(doc, width).exactPositionAt(x);
    return segmentAt(doc, p, clickChannelFor(doc, m_mouse.y() < box->height() / 2));
}

void EditCommands::centreOnMouse()
{
    const int width = std::max(1, m_box.width());
    m_area.setZoomCentre(ViewGeometry::of(m_services.document(), width)
                             .zoomCentre(std::clamp(m_mouse.x(), 0, width)));
}

void EditCommands::finish()
{
    m_services.notify(DocumentChange::Modified);
}

// An edit whose undo file fails changes nothing; the user learns why.
void EditCommands::runGuarded(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const std::exception&) {
        m_services.document().busy = false;
        m_prompt.error(kProcessingErrorMessage);
    }
    finish();
}

void EditCommands::onUndo()
{
    runGuarded([this] { m_services.undoRecord().undo(m_services.document(), m_host); });
}

void EditCommands::onRedo()
{
    runGuarded([this] { m_services.undoRecord().redo(m_services.document(), m_host); });
}

void EditCommands::putOnClipboard(const std::vector<std::uint8_t>& image)
{
    // An empty image leaves the clipboard's present contents in place.
    if (image.empty())
        return;
    auto* data = new QMimeData;
    // QByteArray copies the bytes, so the image may go once this returns. The clipboard takes
    // ownership of the QMimeData, which must not be deleted here.
    data->setData(kWaveMimeType,
        QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Returns an empty array when there is no wave data, which callers treat as nothing to paste.
QByteArray EditCommands::clipboardWave() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kWaveMimeType) ? data->data(kWaveMimeType) : QByteArray();
}

// Asks for the format only, so the data itself is not fetched each time the clipboard changes.
bool EditCommands::clipboardHasWave() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kWaveMimeType);
}

void EditCommands::onCopyAll()
{
    if (m_services.document().documentPresent)
        putOnClipboard(copyAll(m_services.document()));
}

void EditCommands::onCopySegment()
{
    if (m_services.document().documentPresent)
        putOnClipboard(copySegment(m_services.document(), segmentUnderMouse()));
}

void EditCommands::pasteAll(PasteMode mode)
{
    SampleDocument& doc = m_services.document();
    if (mode == PasteMode::KeepPoints && !doc.documentPresent)
        return;
    const QByteArray block = clipboardWave();
    if (block.isEmpty())
        return;
    runGuarded([&] {
        sw::pasteAll(doc, m_services.undoRecord(), m_host, m_prompt,
            reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size()),
            mode, m_services.configuration().setOneBar, m_box.width());
    });
}

void EditCommands::onPasteIntoSegment()
{
    SampleDocument& doc = m_services.document();
    const QByteArray block = clipboardWave();
    if (!doc.documentPresent || block.isEmpty())
        return;
    runGuarded([&] {
        sw::pasteIntoSegment(doc, m_services.undoRecord(), m_host, segmentUnderMouse(),
            reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size()));
    });
}

void EditCommands::onSilence()
{
    if (!m_services.document().documentPresent)
        return;
    centreOnMouse();
    runGuarded([this] {
        silenceSegment(m_services.document(), m_services.undoRecord(), m_host, segmentUnderMouse());
    });
}

void EditCommands::onReverse()
{
    if (!m_services.document().documentPresent)
        return;
    centreOnMouse();
    runGuarded([this] {
        reverseSegment(m_services.document(), m_services.undoRecord(), m_host, segmentUnderMouse());
    });
}

void EditCommands::onCrop()
{
    if (m_services.document().documentPresent)
        runGuarded(
            [this] { cropToRegion(m_services.document(), m_services.undoRecord(), m_host); });
}

void EditCommands::refreshPasteItems()
{
    m_clipboardHasWave = clipboardHasWave();
    m_services.actions().update();
}

} // namespace sw
