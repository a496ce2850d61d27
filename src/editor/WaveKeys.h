#pragma once

#include "editor/EditorServices.h"

#include <QObject>

#include <functional>

class QAction;

namespace sw {

class WaveTools;

// The typed keys of the waveform, as actions of the window so that they work whatever
// control has the focus: 1-9 the tools and Zoom (1:1), Enter the selected segment again,
// + / = and - / _ the next and previous segment of the loop region, Space the segment under
// the mouse. They act only on a ready document. Everywhere in the program, the keys typed
// into a text field, spin box or combo box are that control's own: no shortcut of the
// window (these, Delete, Insert) takes them.
class WaveKeys final : public QObject {
    Q_OBJECT
public:
    WaveKeys(const EditorServices& services, QWidget& window, WaveTools& tools);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addKey(
        const char* id, std::initializer_list<QKeySequence> keys, std::function<void()> command);
    bool ready() const;

    EditorServices m_services;
    QWidget& m_window;
    WaveTools& m_tools;
};

} // namespace sw
