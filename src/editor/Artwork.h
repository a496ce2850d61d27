#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace sw {

// The program's own pictures, drawn in code so they stay crisp at every scale: toolbar
// icons, the tool cursors and the About picture.
class Artwork {
public:
    enum class Icon {
        Open,
        Save,
        SaveSegments,
        SaveMidi,
        SaveBank,
        SaveMidiAndBank,
        Undo,
        Crop,
        LockAll,
        UnlockAll,
        StripSilence,
        Transfer,
        SelectTool,
        AddTool,
        EnableTool,
        LockTool,
        ZoomTool,
        SilenceTool,
        CopyTool,
        SaveSegmentTool,
        ZoomOneToOne,
        SampleIcons,
        LockIcons,
        DisabledIcons,
        PlayAll,
        Loop,
        PlaySelected,
        Stop,
        AppIcon
    };

    static QIcon icon(Icon which);

    // The cursor of a tool: a cross hair with the tool's icon as its badge (the Add tool's
    // cross is red); the Select tool keeps the arrow.
    static QCursor toolCursor(Icon badge);

    // The About window's picture.
    static QPixmap aboutPicture(QSize size);
};

} // namespace sw
