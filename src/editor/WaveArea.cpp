/*
 * Builds the waveform box, the strip above it and the bars below it, places them in the frame and
 * paints them from images the renderer composes. Changes of the document reach redraw, which
 * composes the waveform, schedules its paint and goes on to the bars. While the busy gate is taken
 * redraw only repaints the picture at hand, and while a point search is pending it only asks for
 * that search. A resize of the frame runs layout, which ends in a full redraw. The menu's view
 * switches live in m_options and are reported through switchesChanged, except the ruler's, which
 * TimeDisplay keeps.
 */
#include "editor/WaveArea.h"

#include "document/ViewGeometry.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/LocatorControls.h"
#include "editor/TimeDisplay.h"
#include "util/UserPrompt.h"
#include "view/VerticalZoom.h"
#include "view/widgets/TimeRuler.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sw {

namespace {
    constexpr int kLocatorButtonHeight = 16;
    constexpr int kStripHeight = 9;
    constexpr int kWheelNotch = 120;

    // The image was drawn for the widget as it is now: its size and its screen's pixel ratio.
    bool fits(const QImage& image, const QWidget* widget)
    {
        // Sizes are compared in device pixels: at ratio 1.5 a widget 101 wide needs an image 152
        // wide, since 151.5 rounds up. An image sized with another rounding would not count as
        // fitting.
        const double ratio = widget->devicePixelRatioF();
        return image.devicePixelRatio() == ratio
            && image.size()
            == QSize(int(std::lround(widget->width() * ratio)),
                int(std::lround(widget->height() * ratio)));
    }
} // namespace

WaveArea::WaveArea(const EditorServices& services, QMainWindow& window)
    : QObject(&window)
    , m_services(services)
    , m_window(window)
{
    m_frame = new QFrame(&window);
    m_frame->setObjectName("waveArea");
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setAutoFillBackground(true);
    m_frame->setMinimumSize(200, 120);
    m_frame->setMouseTracking(true);
    window.setCentralWidget(m_frame);
    m_strip = new WaveBox(m_frame);
    m_strip->setObjectName("selectedSegmentStrip");
    m_waveBox = new WaveBox(m_frame);
    m_waveBox->setObjectName("waveBox");
    m_barsBox = new WaveBox(m_frame);
    m_barsBox->setObjectName("barsBox");
    m_waveBox->onPaint = [this](QPainter& p) { paintWave(p); };
    m_barsBox->onPaint = [this](QPainter& p) { paintBars(p); };
    m_strip->onPaint = [this](QPainter& p) { paintStrip(p); };
    m_waveBox->setContextMenuPolicy(Qt::NoContextMenu);
    m_strip->setGeometry(2, 2, 200, 0);
    m_strip->hide();
    m_locators = new LocatorControls(services, *this, m_frame);
    m_time = new TimeDisplay(services, *this, m_frame);
    connect(m_time, &TimeDisplay::shownChanged, this, [this] { emit switchesChanged(switches()); });
    m_frame->installEventFilter(this);

    const ActionTable& actions = services.actions;
    const std::pair<const char*, bool WaveRenderer::Options::*> iconSwitches[] = {
        { "view-sample-icons", &WaveRenderer::Options::showIcons },
        { "view-lock-icons", &WaveRenderer::Options::showLocks },
        { "view-disabled-icons", &WaveRenderer::Options::showDisabled },
    };
    // The init capture copies the member pointer, so the slot doesn't depend on the loop variable.
    for (const auto& [id, flag] : iconSwitches)
        connect(actions.get(id), &QAction::triggered, this, [this, f = flag] { toggleIcons(f); });
    QAction* segmentBar = actions.get("view-segment-bar");
    QAction* regionBar = actions.get("view-region-bar");
    services.actions.registerCommands({
        { "view-segment-bar",
            [this, segmentBar] {
                m_options.selectionBar = segmentBar->isChecked();
                emit switchesChanged(switches());
                applyBarLayout();
            } },
        { "view-region-bar",
            [this, regionBar] {
                m_options.regionBar = regionBar->isChecked();
                emit switchesChanged(switches());
                applyBarLayout();
            } },
    });
    const auto zoomed = [this] {
        return m_services.model.document().documentPresent
            && m_options.verticalZoom > VerticalZoom::kMin;
    };
    services.actions.registerCommands({
        { "view-vertical-zoom-in",
            [this] { setVerticalZoom(VerticalZoom::in(m_options.verticalZoom)); },
            [this] {
                return m_services.model.document().documentPresent
                    && m_options.verticalZoom < VerticalZoom::kMax;
            } },
        { "view-vertical-zoom-out",
            [this] { setVerticalZoom(VerticalZoom::out(m_options.verticalZoom)); }, zoomed },
        { "view-vertical-zoom-reset", [this] { setVerticalZoom(VerticalZoom::kMin); }, zoomed },
    });
    DocumentModel& model = services.model;
    connect(&model, &DocumentModel::sampleChanged, this, &WaveArea::sampleDataChanged);
    connect(&model, &DocumentModel::pointsChanged, this, &WaveArea::redraw);
    // The picture is marked stale before redraw, so that it is built again for the new view.
    connect(&model, &DocumentModel::viewChanged, this, [this] {
        setRebuild();
        m_locators->place();
        redraw();
    });
    connect(&model, &DocumentModel::selectionChanged, this, &WaveArea::drawBars);
}

void WaveArea::applySwitches(const Switches& switches)
{
    // Sets the options and the menu's check marks together and draws nothing: bar heights and the
    // ruler take effect with the next layout. setChecked doesn't emit triggered, so the icon
    // switches connected to that signal are not flipped back here.
    m_options.colours = switches.colours;
    m_options.showIcons = switches.showIcons;
    m_options.showLocks = switches.showLocks;
    m_options.showDisabled = switches.showDisabled;
    m_options.selectionBar = switches.segmentBar;
    m_options.regionBar = switches.regionBar;
    m_options.workspace = m_window.palette().color(QPalette::Dark);
    const ActionTable& actions = m_services.actions;
    actions.get("view-sample-icons")->setChecked(m_options.showIcons);
    actions.get("view-lock-icons")->setChecked(m_options.showLocks);
    actions.get("view-disabled-icons")->setChecked(m_options.showDisabled);
    actions.get("view-segment-bar")->setChecked(m_options.selectionBar);
    actions.get("view-region-bar")->setChecked(m_options.regionBar);
    m_barLayout = BarLayout::forSwitches(m_options.selectionBar, m_options.regionBar);
    m_time->applySwitch(switches.timeRuler);
}

WaveArea::Switches WaveArea::switches() const
{
    // The values are positional and must keep the order of the fields in Switches; two swapped
    // bools would still compile.
    return Switches { m_options.colours, m_options.showIcons, m_options.showLocks,
        m_options.showDisabled, m_options.selectionBar, m_options.regionBar, m_time->shown() };
}

bool WaveArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::Resize)
        layout();
    return QObject::eventFilter(watched, event);
}

PointHits::Box WaveArea::hitBox() const
{
    // At least 1 by 1, so the hit tests never get an empty box.
    return PointHits::Box { std::max(1, m_waveBox->width()), std::max(1, m_waveBox->height()),
        m_services.model.document().view };
}

QColor WaveArea::dividerColour() const
{
    return toQColor(m_options.colours.divider);
}

WaveRenderer::Options WaveArea::renderOptions() const
{
    // The trace state and pixel ratio go into a copy at each call, because they follow the
    // document and the screen; readers of options() don't get them.
    WaveRenderer::Options o = m_options;
    // the slider is enabled exactly while a document is ready
    o.traceEnabled = m_services.model.document().documentPresent;
    o.pixelRatio = m_waveBox->devicePixelRatioF();
    return o;
}

void WaveArea::setVerticalZoom(int factor)
{
    factor = std::clamp(factor, VerticalZoom::kMin, VerticalZoom::kMax);
    // At either limit a further step changes nothing and costs no redraw.
    if (factor == m_options.verticalZoom)
        return;
    m_options.verticalZoom = factor;
    m_renderer.setRebuild();
    redraw();
    m_services.actions.update();
}

void WaveArea::verticalWheel(int delta)
{
    // Deltas of 50 add up to 50, 100, 150: the third takes one step and leaves 30 for the next
    // event. A single delta of -240 takes two steps out.
    m_verticalWheel += delta;
    while (std::abs(m_verticalWheel) >= kWheelNotch) {
        const bool in = m_verticalWheel > 0;
        m_verticalWheel -= in ? kWheelNotch : -kWheelNotch;
        setVerticalZoom(in ? VerticalZoom::in(m_options.verticalZoom)
                           : VerticalZoom::out(m_options.verticalZoom));
    }
}

void WaveArea::toggleIcons(bool WaveRenderer::Options::*flag)
{
    // Flips the option without reading the action, so the two agree only because applySwitches
    // sets both from the same value.
    m_options.*flag = !(m_options.*flag);
    emit switchesChanged(switches());
    redraw();
}

void WaveArea::applyBarLayout()
{
    // layout reads the new heights, so they come first. Its redraw stops short of the bars while
    // the gate is busy or a search is pending, hence the separate drawBars.
    m_barLayout = BarLayout::forSwitches(m_options.selectionBar, m_options.regionBar);
    layout();
    drawBars();
}

void WaveArea::sampleDataChanged()
{
    // Only marks things stale; the new picture comes with the next redraw or paint.
    m_renderer.dataChanged();
    m_renderer.setRebuild();
}

void WaveArea::showLoading()
{
    // paintWave copies this picture as it is while the busy gate is taken; otherwise it may
    // compose the waveform in its place.
    m_renderer.showLoading(m_waveBox->size(), renderOptions());
    m_waveBox->update();
}

void WaveArea::showStrip(bool stereo)
{
    // Changes the strip alone; the boxes below it move with the next layout.
    m_strip->setVisible(stereo);
    m_strip->resize(m_strip->width(), stereo ? kStripHeight : 0);
}

void WaveArea::setEnabled(bool enabled)
{
    m_frame->setEnabled(enabled);
}

bool WaveArea::drawingHeld() const
{
    return !m_services.busy.idle();
}

void WaveArea::redraw()
{
    const SampleDocument& doc = m_services.model.document();
    if (drawingHeld()) {
        m_waveBox->update();
        return;
    }
    if (doc.findPending && doc.documentPresent) {
        // the search replaces the points first; its end redraws
        emit pointSearchWanted();
        return;
    }
    // A paint that arrives while the renderer is composing sees the flag and doesn't start a
    // second composition inside the first.
    m_redrawInProgress = true;
    m_renderer.redrawWaveform(doc, m_waveBox->size(), renderOptions());
    m_redrawInProgress = false;
    m_waveBox->update();
    drawBars();
    if (doc.points.limitReached() && !m_pointLimitShown) {
        // Set before the prompt: should a redraw come in while the message is open, it must not
        // warn again.
        m_pointLimitShown = true;
        m_services.prompt.warning(kPointLimitMessage);
    }
}

void WaveArea::redrawColumns(int x0, int x1)
{
    const SampleDocument& doc = m_services.model.document();
    // Single columns can be replaced only in an image that matches the box; in the other cases
    // redraw decides what can be done.
    if (drawingHeld() || (doc.findPending && doc.documentPresent)
        || !fits(m_renderer.composedImage(), m_waveBox)) {
        redraw();
        return;
    }
    m_redrawInProgress = true;
    m_renderer.recomposeColumns(doc, renderOptions(), x0, x1);
    m_redrawInProgress = false;
    // Both columns are included: 10 to 12 is 3 wide. The bars are left as they are.
    m_waveBox->update(QRect(x0, 0, x1 - x0 + 1, m_waveBox->height()));
}

void WaveArea::paintWave(QPainter& painter)
{
    const SampleDocument& doc = m_services.model.document();
    // Composing here as well picks up a picture that was marked stale without a redraw, as
    // sampleDataChanged does.
    if (!drawingHeld()) {
        if (doc.findPending && doc.documentPresent)
            emit pointSearchWanted();
        else if (!m_redrawInProgress)
            m_renderer.redrawWaveform(doc, m_waveBox->size(), renderOptions());
    }
    const QImage& image = m_renderer.composedImage();
    // An image of the wrong size, as after a resize during a busy spell, gives way to a plain
    // fill.
    if (fits(image, m_waveBox))
        painter.drawImage(0, 0, image);
    else
        painter.fillRect(m_waveBox->rect(), m_options.workspace);
}

void WaveArea::drawBars()
{
    // The strip is 0 high for a mono document, so its image is asked for with a height of at least
    // 1.
    m_renderer.drawBars(m_services.model.document(), m_barLayout.segmentBarHeight,
        m_barsBox->size(), QSize(m_strip->width(), std::max(1, m_strip->height())),
        renderOptions());
    m_barsBox->update();
    m_strip->update();
    m_time->refresh();
}

void WaveArea::paintBars(QPainter& painter)
{
    // Goes to the renderer directly, since the drawBars of this class would schedule further
    // paints from inside this one.
    if (!fits(m_renderer.barsImage(), m_barsBox))
        m_renderer.drawBars(m_services.model.document(), m_barLayout.segmentBarHeight,
            m_barsBox->size(), QSize(m_strip->width(), std::max(1, m_strip->height())),
            renderOptions());
    painter.drawImage(0, 0, m_renderer.barsImage());
}

void WaveArea::paintStrip(QPainter& painter)
{
    painter.drawImage(0, 0, m_renderer.stripImage());
}

void WaveArea::snapLocators()
{
    m_locators->snapBoth();
    layout();
}

void WaveArea::setLastPress(QPoint at)
{
    m_lastPress = at;
    // Stored as a position and not as a column, so a later scroll or zoom doesn't shift it.
    m_zoomCentre
        = ViewGeometry::of(m_services.model.document(), m_waveBox->width()).zoomCentre(at.x());
}

void WaveArea::layout()
{
    const SampleDocument& doc = m_services.model.document();
    // Two pixels of margin stay free on each side.
    const int width = std::max(1, m_frame->width() - 4);
    const bool strip = doc.documentPresent && doc.stereo();
    const int rulerHeight = m_time->rulerHeight();
    m_time->ruler()->setGeometry(2, 2, width, std::max(1, rulerHeight));
    m_strip->setGeometry(2, 2 + rulerHeight, width, strip ? kStripHeight : 0);
    m_strip->setVisible(strip);
    const int top = m_strip->y() + m_strip->height() + (doc.splitMode() ? 1 : 0);
    const int barsHeight = m_barLayout.stripHeight;
    // The 6 is 1 above the bars, 2 above the locator buttons and 3 below them. A frame 400 high
    // with a stereo document, no split, no ruler and bars 17 high gives top 11 and height 400 - 17
    // - 16 - 11 - 6 = 350; the bars start at 362, the buttons at 381 and end at 397.
    const int height = std::max(8, m_frame->height() - barsHeight - kLocatorButtonHeight - top - 6);
    m_waveBox->setGeometry(2, top, width, height);
    m_barsBox->setGeometry(2, top + height + 1, width, barsHeight);
    m_barsBox->setVisible(barsHeight > 0);
    m_locators->place(m_barsBox->y() + barsHeight + 2);
    // Sent when the boxes have their new places but before the redraw, so listeners can read the
    // geometry and their changes still reach the picture.
    emit laidOut();
    m_renderer.setRebuild();
    redraw();
}

} // namespace sw
