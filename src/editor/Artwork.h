#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace sw {

// The program's own pictures, drawn in code so they stay crisp at every scale: toolbar
// icons, the nine tool cursors and the About picture.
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

    // Cursor 1..9 of the waveform tools.
    static QCursor toolCursor(int number);

    // The About window's picture.
    static QPixmap aboutPicture(QSize size);
};

} // namespace sw
