/*
 * Draws three small icons in 15 by 15 logical coordinates and keeps one set for each device pixel
 * ratio asked for. Every icon starts as a transparent image that already carries its ratio, so the
 * same coordinates serve all of them. Sets stay in a static cache and are handed out by reference.
 */
#include "view/widgets/PointIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace sw {

namespace {
    QImage blank(double ratio)
    {
        // Rounded up so that a fractional ratio does not crop the icon: 1.25 asks for 18.75 and
        // gets 19 pixels.
        const int size = int(std::ceil(PointIcons::kSize * ratio));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::transparent);
        return image;
    }

    // A flag hanging off the point line (which runs down the icon's left column).
    QImage sampleIcon(double ratio)
    {
        QImage image = blank(ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tab;
        // Half coordinates put the one-wide pen on whole pixels at ratio 1.
        tab.moveTo(0.5, 1.5);
        tab.lineTo(10.5, 1.5);
        tab.quadTo(14.0, 1.5, 14.0, 5.0);
        tab.lineTo(14.0, 10.0);
        tab.quadTo(14.0, 13.5, 10.5, 13.5);
        tab.lineTo(0.5, 13.5);
        tab.closeSubpath();
        p.fillPath(tab, QColor(255, 214, 120));
        p.setPen(QPen(QColor(90, 50, 0), 1.0));
        p.drawPath(tab);
        // a tiny hit: a sharp attack and its decay
        p.setPen(QPen(QColor(90, 50, 0), 1.2));
        QPainterPath hit;
        hit.moveTo(3.0, 7.5);
        hit.lineTo(5.0, 7.5);
        hit.lineTo(6.0, 3.5);
        hit.lineTo(7.0, 11.5);
        hit.lineTo(8.5, 5.5);
        hit.lineTo(9.5, 9.0);
        hit.lineTo(12.0, 7.5);
        p.drawPath(hit);
        return image;
    }

    QImage lockIcon(double ratio)
    {
        QImage image = blank(ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree. The upper half of this ellipse ends at y
        // = 5.5, where the two straight legs take over and run behind the body's top edge at 6.5.
        p.drawArc(QRectF(3.5, 1.0, 8.0, 9.0), 0, 180 * 16);
        p.drawLine(QPointF(3.5, 5.5), QPointF(3.5, 7.0));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.0));
        QRectF body(1.5, 6.5, 12.0, 7.5);
        p.setPen(QPen(QColor(70, 45, 0), 1.0));
        p.setBrush(QColor(250, 200, 60));
        p.drawRoundedRect(body, 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 45, 0));
        p.drawEllipse(QPointF(7.5, 9.6), 1.3, 1.3);
        p.drawRect(QRectF(7.0, 10.0, 1.0, 2.5));
        return image;
    }

    QImage disabledIcon(double ratio)
    {
        QImage image = blank(ratio);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 1.0));
        p.setBrush(QColor(215, 215, 215));
        p.drawEllipse(QRectF(1.0, 1.0, 13.0, 13.0));
        p.setPen(QPen(QColor(200, 30, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.0, 4.0), QPointF(11.0, 11.0));
        return image;
    }
} // namespace

const PointIcons& PointIcons::forRatio(double ratio)
{
    // a window meets a ratio or two in its life; drawing happens on the main thread only
    static std::vector<std::pair<double, std::unique_ptr<PointIcons>>> drawn;
    for (const auto& [r, icons] : drawn) {
        if (r == ratio)
            return *icons;
    }
    // The sets are held by pointer, so references returned earlier stay valid when the vector
    // grows.
    drawn.emplace_back(ratio,
        std::make_unique<PointIcons>(
            PointIcons { sampleIcon(ratio), lockIcon(ratio), disabledIcon(ratio) }));
    return *drawn.back().second;
}

} // namespace sw
