/*
 * Draws the icons, cursors and About picture from vector shapes with QPainter. The small helpers
 * draw shapes that several icons share, and drawIcon puts them together on the 24-unit grid. Icons
 * reach the screen through an icon engine that calls render for the pixel size wanted and keeps
 * the result, while tool cursors call drawIcon on a painter of their own. The helpers set pen and
 * brush and do not restore them, so the order of calls within an icon matters.
 */
#include "editor/Artwork.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace sw {

namespace {
    // Every icon is drawn on a 24-unit grid.
    constexpr double kGrid = 24.0;

    const QColor kInk(38, 44, 56);
    const QColor kAmber(255, 150, 30);
    const QColor kBlue(40, 120, 210);
    const QColor kRed(215, 50, 45);
    const QColor kGreen(40, 160, 80);
    const QColor kPaper(250, 250, 246);

    // The width is in units of the painter's scale, so 1.6 on the grid becomes 3.2 pixels in a
    // 48-pixel icon.
    QPen ink(double width = 1.6, QColor colour = kInk)
    {
        return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }

    // A dying oscillation, drawn as 24 straight pieces. The envelope falls from 1 to about 0.05 (e
    // to the power -3) while the sine runs through 30 radians, nearly five cycles. The curve stays
    // inside the box, because the swing is at most half its height.
    void wave(QPainter& p, QRectF box, QColor colour)
    {
        QPainterPath path;
        const int n = 24;
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            const double env = std::exp(-3.0 * t);
            // The sine is subtracted because y grows downwards, so the first swing goes up.
            const double y = box.center().y() - std::sin(t * 30.0) * env * box.height() / 2;
            const QPointF pt(box.left() + t * box.width(), y);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setPen(ink(1.4, colour));
        // drawPath would fill the open curve with whatever brush an earlier shape left, such as
        // the paper colour after a disk.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    // The inner parts are fractions of the rectangle, so one routine serves every size. In an
    // 18-unit disk the label starts 10.08 units down and is 7.92 high, which ends it exactly on
    // the lower edge (0.56 + 0.44 = 1).
    void disk(QPainter& p, QRectF r)
    {
        p.setPen(ink(1.3));
        p.setBrush(kBlue);
        p.drawRoundedRect(r, 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(
            QRectF(r.left() + r.width() * 0.22, r.top(), r.width() * 0.56, r.height() * 0.36));
        p.setBrush(QColor(220, 230, 245));
        p.drawRect(QRectF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.56,
            r.width() * 0.64, r.height() * 0.44));
    }

    void padlock(QPainter& p, QRectF r, bool open)
    {
        p.setPen(ink(2.0));
        p.setBrush(Qt::NoBrush);
        const QRectF shackle(
            r.left() + r.width() * 0.22, r.top(), r.width() * 0.56, r.height() * 0.6);
        // Arc angles are in sixteenths of a degree, counted counter-clockwise from three o'clock,
        // so 0 and 180 * 16 give the upper half of the ellipse. The open shackle is the same arc
        // moved right and up: by 3.92 and 1.44 units in a 14 by 18 padlock.
        if (open)
            p.drawArc(shackle.translated(r.width() * 0.28, -r.height() * 0.08), 0, 180 * 16);
        else
            p.drawArc(shackle, 0, 180 * 16);
        p.setPen(ink(1.3));
        p.setBrush(QColor(245, 190, 50));
        p.drawRoundedRect(
            QRectF(r.left(), r.top() + r.height() * 0.42, r.width(), r.height() * 0.58), 2, 2);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.68), 1.3, 1.3);
    }

    // Points to the right, with its tip halfway down the right side. The outline is a darker shade
    // of the fill, so a caller gives one colour only.
    void triangle(QPainter& p, QRectF r, QColor colour)
    {
        QPainterPath t;
        t.moveTo(r.topLeft());
        t.lineTo(r.right(), r.center().y());
        t.lineTo(r.bottomLeft());
        t.closeSubpath();
        p.setPen(ink(1.2, colour.darker(150)));
        p.setBrush(colour);
        p.drawPath(t);
    }

    // Unlike the other helpers this one has fixed coordinates, with the tip at (2, 2), so a caller
    // places it by translating the painter.
    void arrowCursorShape(QPainter& p)
    {
        QPainterPath a;
        a.moveTo(2, 2);
        a.lineTo(2, 17);
        a.lineTo(6, 13);
        a.lineTo(9, 19);
        a.lineTo(11, 18);
        a.lineTo(8, 12);
        a.lineTo(13, 12);
        a.closeSubpath();
        p.setPen(ink(1.2, Qt::black));
        p.setBrush(Qt::white);
        p.drawPath(a);
    }

    // The sign may be null for an empty lens. Otherwise the horizontal bar is drawn, and a first
    // character of '+' adds the vertical one, so any other text gives a minus.
    void magnifier(QPainter& p, QPointF centre, double radius, const char* sign)
    {
        p.setPen(ink(2.0));
        p.setBrush(QColor(225, 240, 255));
        p.drawEllipse(centre, radius, radius);
        p.setPen(ink(3.0));
        // 0.72 of the radius on both axes is about 1.02 radii along the diagonal, so the handle
        // starts at the rim and not inside the lens.
        const double d = radius * 0.72;
        p.drawLine(centre + QPointF(d, d), centre + QPointF(radius * 1.9, radius * 1.9));
        if (sign) {
            p.setPen(ink(1.6));
            p.drawLine(centre + QPointF(-radius * 0.5, 0), centre + QPointF(radius * 0.5, 0));
            if (sign[0] == '+')
                p.drawLine(centre + QPointF(0, -radius * 0.5), centre + QPointF(0, radius * 0.5));
        }
    }

    // Draws one icon in grid units and leaves pen, brush, font and even the translation changed.
    // Both callers therefore make a fresh painter for each picture and draw nothing after it.
    void drawIcon(QPainter& p, Artwork::Icon which)
    {
        using I = Artwork::Icon;
        // There is no default case: an enumerator without a case here would draw nothing and give
        // a transparent picture.
        switch (which) {
        case I::Open: {
            p.setPen(ink(1.3));
            p.setBrush(QColor(250, 200, 90));
            QPainterPath back;
            back.moveTo(2, 6);
            back.lineTo(9, 6);
            back.lineTo(11, 8);
            back.lineTo(20, 8);
            back.lineTo(20, 19);
            back.lineTo(2, 19);
            back.closeSubpath();
            p.drawPath(back);
            // The front is painted over the back and shares its lower edge, but its upper edge is
            // shifted 3 units to the right (5 to 23), which makes the folder look open.
            p.setBrush(QColor(255, 222, 130));
            QPainterPath front;
            front.moveTo(2, 19);
            front.lineTo(5, 11);
            front.lineTo(23, 11);
            front.lineTo(20, 19);
            front.closeSubpath();
            p.drawPath(front);
            break;
        }
        case I::Save:
            disk(p, QRectF(3, 3, 18, 18));
            break;
        case I::SaveSegments:
            disk(p, QRectF(8, 8, 14, 14));
            p.setPen(ink(1.4, kRed));
            for (double x : { 3.0, 7.0, 11.0 })
                p.drawLine(QPointF(x, 2), QPointF(x, 7));
            wave(p, QRectF(1, 2, 14, 5), kAmber);
            break;
        case I::SaveMidi: {
            disk(p, QRectF(8, 8, 14, 14));
            p.setPen(ink(1.5));
            p.setBrush(kInk);
            p.drawEllipse(QPointF(4, 12), 2.2, 1.7);
            p.drawLine(QPointF(6, 12), QPointF(6, 2));
            p.drawLine(QPointF(6, 2), QPointF(10, 4));
            break;
        }
        case I::SaveBank:
        case I::SaveMidiAndBank: {
            p.setPen(ink(1.1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(2, 3, 14, 11));
            p.setBrush(kInk);
            for (double x : { 4.0, 7.5, 11.0, 14.0 })
                p.drawRect(QRectF(x, 3, 1.6, 6.5));
            disk(p, QRectF(10, 10, 12, 12));
            // The red plus sign is all that tells the two icons apart.
            if (which == I::SaveMidiAndBank) {
                p.setPen(ink(1.5, kRed));
                p.drawLine(QPointF(19, 2), QPointF(19, 8));
                p.drawLine(QPointF(16, 5), QPointF(22, 5));
            }
            break;
        }
        case I::Undo: {
            p.setPen(ink(2.2, kBlue));
            // The arrow's shaft is an open path, so it must not be filled; the head is a separate
            // closed path with its own brush.
            p.setBrush(Qt::NoBrush);
            QPainterPath a;
            a.moveTo(6, 10);
            a.cubicTo(10, 4, 22, 6, 19, 16);
            a.lineTo(15, 19);
            p.drawPath(a);
            QPainterPath head;
            head.moveTo(3, 5);
            head.lineTo(9, 12);
            head.lineTo(2, 13);
            head.closeSubpath();
            p.setBrush(kBlue);
            p.setPen(ink(1.0, kBlue));
            p.drawPath(head);
            break;
        }
        case I::Crop:
            p.setPen(ink(2.2));
            // Two right angles overlap to frame the square from 6 to 18, and each line runs 4
            // units past it.
            p.drawLine(QPointF(6, 2), QPointF(6, 18));
            p.drawLine(QPointF(6, 18), QPointF(22, 18));
            p.drawLine(QPointF(2, 6), QPointF(18, 6));
            p.drawLine(QPointF(18, 6), QPointF(18, 22));
            wave(p, QRectF(7, 8, 10, 8), kAmber);
            break;
        case I::LockAll:
        case I::UnlockAll:
            padlock(p, QRectF(5, 3, 14, 18), which == I::UnlockAll);
            break;
        case I::StripSilence:
            wave(p, QRectF(1, 5, 9, 14), kAmber);
            wave(p, QRectF(14, 5, 9, 14), kAmber);
            p.setPen(ink(1.6, kRed));
            // A double-headed arrow bridges the gap between the two waves, which lies from x = 10
            // to x = 14, and reaches one unit into each.
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            p.drawLine(QPointF(9, 12), QPointF(11, 10));
            p.drawLine(QPointF(9, 12), QPointF(11, 14));
            p.drawLine(QPointF(15, 12), QPointF(13, 10));
            p.drawLine(QPointF(15, 12), QPointF(13, 14));
            break;
        case I::Transfer:
            p.setPen(ink(1.3));
            p.setBrush(QColor(200, 205, 215));
            p.drawRoundedRect(QRectF(11, 9, 12, 12), 2, 2);
            p.setBrush(kInk);
            p.drawEllipse(QPointF(17, 15), 3, 3);
            p.setPen(ink(2.0, kGreen));
            p.drawLine(QPointF(2, 6), QPointF(12, 6));
            p.drawLine(QPointF(12, 6), QPointF(9, 3));
            p.drawLine(QPointF(12, 6), QPointF(9, 9));
            break;
        case I::SelectTool:
            // The shift centres the arrow: its 2 to 13 by 2 to 19 becomes 6 to 17 by 3 to 20.
            p.translate(4, 1);
            arrowCursorShape(p);
            break;
        case I::AddTool:
            p.setPen(ink(1.6, kRed));
            p.drawLine(QPointF(9, 2), QPointF(9, 22));
            p.setPen(ink(2.4, kGreen));
            p.drawLine(QPointF(13, 8), QPointF(21, 8));
            p.drawLine(QPointF(17, 4), QPointF(17, 12));
            wave(p, QRectF(2, 14, 20, 7), kAmber);
            break;
        case I::EnableTool:
            p.setPen(ink(1.6, kRed));
            p.drawLine(QPointF(6, 2), QPointF(6, 22));
            p.setPen(ink(1.2));
            p.setBrush(QColor(220, 220, 220));
            p.drawEllipse(QRectF(10, 9, 12, 12));
            p.setPen(ink(2.0, kRed));
            p.drawLine(QPointF(13, 12), QPointF(19, 18));
            p.setPen(ink(2.2, kGreen));
            p.drawLine(QPointF(10, 5), QPointF(13, 8));
            p.drawLine(QPointF(13, 8), QPointF(20, 1));
            break;
        case I::LockTool:
            p.setPen(ink(1.6, kRed));
            p.drawLine(QPointF(6, 2), QPointF(6, 22));
            padlock(p, QRectF(10, 6, 12, 15), false);
            break;
        case I::ZoomTool:
            magnifier(p, QPointF(10, 10), 6.5, "+");
            break;
        case I::SilenceTool:
            wave(p, QRectF(2, 3, 20, 10), kAmber);
            p.setPen(ink(1.6));
            p.drawLine(QPointF(2, 18), QPointF(10, 18));
            p.setPen(ink(2.0, kBlue));
            p.drawLine(QPointF(22, 18), QPointF(13, 18));
            p.drawLine(QPointF(13, 18), QPointF(16, 15));
            p.drawLine(QPointF(13, 18), QPointF(16, 21));
            break;
        case I::CopyTool:
            p.setPen(ink(1.2));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3, 3, 11, 13));
            p.drawRect(QRectF(9, 8, 11, 13));
            wave(p, QRectF(10, 11, 9, 7), kAmber);
            break;
        case I::SaveSegmentTool:
            disk(p, QRectF(9, 9, 13, 13));
            p.setPen(ink(1.4, kRed));
            p.drawLine(QPointF(3, 2), QPointF(3, 11));
            p.drawLine(QPointF(10, 2), QPointF(10, 7));
            // The band fills the space between the bars at x = 3 and x = 10, and its alpha of 140
            // out of 255 lets what lies under it show through.
            p.fillRect(QRectF(3, 4, 7, 4), QColor(0, 128, 192, 140));
            break;
        case I::ZoomOneToOne: {
            magnifier(p, QPointF(10, 10), 7.5, nullptr);
            QFont f;
            // A pixel size follows the painter's scale like any other length here, so 7 becomes 14
            // pixels in a 48-pixel icon. The text box is centred on (10, 10), the middle of the
            // lens.
            f.setPixelSize(7);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kInk);
            p.drawText(QRectF(2.5, 6, 15, 8), Qt::AlignCenter, "1:1");
            break;
        }
        case I::SampleIcons:
        case I::LockIcons:
        case I::DisabledIcons: {
            p.setPen(ink(1.6, kRed));
            p.drawLine(QPointF(6, 2), QPointF(6, 22));
            // The three icons share the red line and this badge area, and differ only in what is
            // drawn inside it.
            const QRectF badge(7, 9, 14, 13);
            if (which == I::SampleIcons) {
                p.setPen(ink(1.1, QColor(90, 50, 0)));
                p.setBrush(QColor(255, 214, 120));
                p.drawRoundedRect(badge, 3, 3);
                wave(p, badge.adjusted(2, 3, -2, -3), QColor(90, 50, 0));
            } else if (which == I::LockIcons) {
                padlock(p, badge.adjusted(1, -2, -1, 0), false);
            } else {
                p.setPen(ink(1.1));
                p.setBrush(QColor(215, 215, 215));
                p.drawEllipse(badge);
                p.setPen(ink(2.0, kRed));
                // The inset of 3 units keeps both ends of the stroke inside the ellipse, as the
                // corners of its rectangle lie outside it.
                p.drawLine(badge.topLeft() + QPointF(3, 3), badge.bottomRight() - QPointF(3, 3));
            }
            break;
        }
        case I::PlayAll:
            triangle(p, QRectF(6, 4, 14, 16), kGreen);
            break;
        case I::Loop: {
            p.setPen(ink(2.2, kBlue));
            p.setBrush(Qt::NoBrush);
            // The arc runs counter-clockwise from 30 to 330 degrees and so leaves a gap of 60
            // degrees on the right side.
            p.drawArc(QRectF(3, 5, 18, 14), 30 * 16, 300 * 16);
            triangle(p, QRectF(9, 8, 7, 8), kGreen);
            break;
        }
        case I::PlaySelected:
            p.setPen(ink(1.8));
            p.drawLine(QPointF(4, 4), QPointF(4, 20));
            p.drawLine(QPointF(20, 4), QPointF(20, 20));
            triangle(p, QRectF(8, 6, 10, 12), kGreen);
            break;
        case I::Stop:
            p.setPen(ink(1.2, QColor(120, 20, 20)));
            p.setBrush(kRed);
            p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
            break;
        case I::AppIcon: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 50, 100));
            p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
            wave(p, QRectF(3, 5, 18, 14), kAmber);
            p.setPen(ink(1.4, QColor(255, 80, 70)));
            p.drawLine(QPointF(9, 3), QPointF(9, 21));
            p.drawLine(QPointF(15, 3), QPointF(15, 21));
            break;
        }
        }
    }

    // Gives a square picture of size by size device pixels.
    QPixmap render(Artwork::Icon which, int size)
    {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it is cleared before anything is drawn on it.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // From here on the grid's units apply: a size of 48 gives a scale of 2, and a size of 16
        // gives two thirds.
        p.scale(size / kGrid, size / kGrid);
        drawIcon(p, which);
        return pixmap;
    }

    // Cursor artwork: a small cross hair with the tool's badge, hot spot in the centre.
    QCursor crossWithBadge(Artwork::Icon badge, QColor cross)
    {
        // drawn at the pixel ratio of the screen it will mostly be shown on
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        // The cursor is 32 logical pixels wide, which makes 48 device pixels at a ratio of 1.5.
        QPixmap pixmap(int(std::lround(32 * ratio)), int(std::lround(32 * ratio)));
        // The ratio has to be set before the painter is made, so that the coordinates below are
        // logical pixels from 0 to 32 at every ratio.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The wide white cross goes first and the narrow coloured one over it, which leaves a
        // white edge of 0.9 on each side and keeps the cross visible on dark and light ground.
        for (const auto& [colour, width] :
            { std::pair { QColor(Qt::white), 3.0 }, std::pair { cross, 1.2 } }) {
            p.setPen(QPen(colour, width));
            p.drawLine(QPointF(8, 0), QPointF(8, 16));
            p.drawLine(QPointF(0, 8), QPointF(16, 8));
        }
        // The badge takes the square from 14 to 32. The arms lie on x = 8 and y = 8 and end at 16,
        // so they stay clear of it.
        p.translate(14, 14);
        p.scale(18.0 / kGrid, 18.0 / kGrid);
        drawIcon(p, badge);
        p.end();
        // The hot spot is the point where the arms meet.
        return QCursor(pixmap, 8, 8);
    }
} // namespace

namespace {
    // Draws the icon afresh at the size and device pixel ratio it is shown at, so that it is
    // sharp on every screen, not a picture of another size scaled.
    class ArtworkIconEngine final : public QIconEngine {
    public:
        explicit ArtworkIconEngine(Artwork::Icon which)
            : m_which(which)
        {
        }

        void paint(
            QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
        {
            // The rectangle is in logical pixels: 16 by 16 at a ratio of 2 asks for a picture of
            // 32 pixels, which then covers 16 logical ones again.
            const qreal ratio = painter->device()->devicePixelRatioF();
            painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
        }

        QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
        {
            return scaledPixmap(size, mode, state, 1.0);
        }

        // The size in device pixels, as QIcon asks for it.
        QPixmap scaledPixmap(
            const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
        {
            // Pictures are square, so the shorter side decides: 24 by 16 gives 16.
            const int side = std::min(size.width(), size.height());
            // An empty size gives a null pixmap and leaves no entry in the cache.
            if (side <= 0)
                return QPixmap();
            // Only the disabled mode looks different, so the normal, active and selected modes
            // share one entry, and the on/off state plays no part.
            const std::pair key { side, mode == QIcon::Disabled };
            auto found = m_drawn.find(key);
            if (found == m_drawn.end()) {
                QPixmap drawn = render(m_which, side);
                if (key.second) {
                    QStyleOption option;
                    // The style makes the disabled look from the finished picture, so it matches
                    // the greyed icons of the rest of the window.
                    drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
                }
                found = m_drawn.emplace(key, drawn).first;
            }
            QPixmap result = found->second;
            // The ratio is set on a copy, which leaves the cached pixmap as it was. The same 32
            // pixels can serve 32 logical pixels at a ratio of 1 and 16 at a ratio of 2.
            result.setDevicePixelRatio(scale);
            return result;
        }

        QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
        {
            const int side = std::min(size.width(), size.height());
            return QSize(side, side);
        }

        QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
        {
            // These are sizes to offer, not limits: scaledPixmap draws any positive size.
            return { QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48) };
        }

        // The clone starts with an empty cache and draws its pictures again when asked.
        QIconEngine* clone() const override { return new ArtworkIconEngine(m_which); }

    private:
        Artwork::Icon m_which;
        // Keyed by side in pixels and whether disabled. Entries stay until the engine is
        // destroyed.
        std::map<std::pair<int, bool>, QPixmap> m_drawn;
    };
} // namespace

QIcon Artwork::icon(Icon which)
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new ArtworkIconEngine(which));
}

QCursor Artwork::toolCursor(Icon badge)
{
    if (badge == Icon::SelectTool)
        return QCursor(Qt::ArrowCursor);
    return crossWithBadge(badge, badge == Icon::AddTool ? QColor(215, 50, 45) : kInk);
}

QPixmap Artwork::aboutPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(14, 34, 70));
    sky.setColorAt(1, QColor(0, 64, 128));
    // The gradient covers the whole pixmap, so it needs no clearing first.
    p.fillRect(pixmap.rect(), sky);
    const double w = size.width();
    const double h = size.height();
    QPainterPath trace;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        // The width is divided into four beats, each running from 0 to 1: t = 0.3 gives 1.2 and so
        // 0.2 into the second beat.
        const double beat = std::fmod(t * 4.0, 1.0);
        const double env = std::exp(-6.0 * beat);
        // The envelope starts each beat at 1 and falls to about 0.0025. The factor 0.38 keeps the
        // trace between 12 and 88 percent of the height.
        const double y = h / 2 - std::sin(t * 260.0) * env * h * 0.38;
        if (i == 0)
            trace.moveTo(t * w, y);
        else
            trace.lineTo(t * w, y);
    }
    p.setPen(QPen(QColor(255, 128, 0), 1.5));
    p.drawPath(trace);
    p.setPen(QPen(QColor(255, 60, 50), 1.5));
    // The lines stand where the second, third and fourth beats begin: at 100, 200 and 300 for a
    // width of 400.
    for (int k = 1; k < 4; ++k)
        p.drawLine(QPointF(k * w / 4, 4), QPointF(k * w / 4, h - 4));
    return pixmap;
}

} // namespace sw
