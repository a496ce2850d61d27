#pragma once

#include "editor/Artwork.h"

#include <QCursor>

#include <map>

class QWidget;

namespace sw {

// The tool cursors of the waveform and its bars, made once each, by the badge they carry.
class ToolCursors {
public:
    // Gives the box the cursor with the badge (the arrow for the Select tool's).
    void show(QWidget* box, Artwork::Icon badge);

private:
    std::map<Artwork::Icon, QCursor> m_cursors;
};

} // namespace sw
