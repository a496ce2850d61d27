#pragma once

#include "editor/EditorServices.h"

#include <QObject>

#include <functional>

class QAction;

namespace sw {

class WaveTools;

// The typed keys of the waveform, as actions of the window so that they work whatever
// control has the focus (a text field that is being edited keeps its keys): 1-9 the tools
// and Zoom (1:1), Enter the selected segment again, + / = and - / _ the next and previous
// segment of the loop region, Space the segment under the mouse. They act only on a ready
// document.
class WaveKeys final : public QObject {
    Q_OBJECT
public:
    WaveKeys(const EditorServices& services, QWidget& window, WaveTools& tools);

private:
    QAction* addKey(
        const char* id, std::initializer_list<QKeySequence> keys, std::function<void()> command);
    bool ready() const;

    EditorServices m_services;
    QWidget& m_window;
    WaveTools& m_tools;
};

} // namespace sw
