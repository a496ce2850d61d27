#pragma once

#include <QString>

class QMimeData;

namespace sw {

// The file a drop onto the window opens: the first of the local files dragged (a file
// manager, a browser's download list); empty when the drag holds no local file.
QString droppedFile(const QMimeData& data);

} // namespace sw
