/*
 * Fills a SampleDocument directly, without loading a file, and reads back pixels of a drawn image.
 * The document must be made before points are added, since their boundaries are set from its data
 * length. Both builders notify last, once the fields agree.
 */
#pragma once

// Small documents and picture probes for the renderer's tests.
#include "document/SampleDocument.h"
#include "view/widgets/WaveRenderer.h"

#include <QImage>
#include <QSize>

#include <cstdint>

namespace sw {

constexpr QSize kBox(400, 200);

// A document of the given frames, view and loop region over everything, find done.
inline void makeDocument(
    SampleDocument& doc, std::uint16_t channels, std::uint32_t frames, std::int16_t value = 1000)
{
    doc.format = WaveFormat::pcm16(channels, 44100);
    doc.buffer.resize(frames * 2u * channels);
    // i / channels is the frame, so all channels of a frame get the same value: -1000 in even
    // frames and 1000 in odd ones by default.
    for (std::uint32_t i = 0; i < frames * channels; ++i)
        doc.buffer.samples()[i] = std::int16_t((i / channels) % 2 ? value : -value);
    doc.view = VisibleRegion { 0, doc.dataLength(), doc.dataLength() };
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();
    doc.points.setCount(0);
    doc.points.setBoundaries(doc.dataLength());
    doc.documentPresent = true;
    doc.findPending = false;
    doc.busy = false;
    doc.notify(DocumentChange::All);
}

inline void addPoint(SampleDocument& doc, std::uint32_t position, std::int32_t level,
    std::uint8_t enabled = 1, std::uint8_t locked = 0, std::uint8_t channel = 1)
{
    doc.points.append(SlicePoint { position, level, enabled, locked, channel, 0 });
    doc.points.setBoundaries(doc.dataLength());
    doc.notify(DocumentChange::Points);
}

inline QRgb rgb(std::uint32_t bgr)
{
    return toQColor(bgr).rgb();
}

// Rows run from fromY up to but not including toY, and all must match exactly. An empty range
// returns true, so countColumnsWith then counts the full width.
inline bool columnHas(const QImage& image, int x, int fromY, int toY, QRgb colour)
{
    for (int y = fromY; y < toY; ++y) {
        if (image.pixel(x, y) != colour)
            return false;
    }
    return true;
}

inline int countColumnsWith(const QImage& image, int y0, int y1, QRgb colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += columnHas(image, x, y0, y1, colour) ? 1 : 0;
    return n;
}

} // namespace sw
