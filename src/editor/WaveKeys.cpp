#include "editor/WaveKeys.h"

#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/MouseTools.h"
#include "editor/WaveTools.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace sw {

namespace {
    // A text field, spin box or combo box owns the keys typed into it.
    bool ownsTypedKeys(const QObject* object)
    {
        return qobject_cast<const QLineEdit*>(object)
            || qobject_cast<const QAbstractSpinBox*>(object)
            || qobject_cast<const QComboBox*>(object) || qobject_cast<const QTextEdit*>(object)
            || qobject_cast<const QPlainTextEdit*>(object);
    }

    // The keys such a control types or acts on; Ctrl, Alt and Meta combinations, Escape,
    // Tab and the function keys stay the window's.
    bool typedKey(const QKeyEvent& key)
    {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int k = key.key();
        return k != Qt::Key_Escape && k != Qt::Key_Tab && k != Qt::Key_Backtab
            && !(k >= Qt::Key_F1 && k <= Qt::Key_F35);
    }
} // namespace

WaveKeys::WaveKeys(const EditorServices& services, QWidget& window, WaveTools& tools)
    : QObject(&window)
    , m_services(services)
    , m_window(window)
    , m_tools(tools)
{
    // The digits choose the tools; the one no tool takes is Zoom (1:1).
    for (int n = 1; n <= 9; ++n) {
        const char* command = "view-zoom-1-1";
        for (const MouseTool& tool : mouseTools()) {
            if (tool.key == n)
                command = tool.id;
        }
        const QString id = QString("key-%1").arg(n);
        addKey(id.toLatin1().constData(), { QKeySequence(Qt::Key_0 + n) },
            [this, command] { m_services.actions.get(command)->trigger(); });
    }
    addKey("key-previous-segment", { QKeySequence(Qt::Key_Minus) },
        [this] { m_tools.player().step(false); });
    // "_" only steps back from a segment past the first of the table
    addKey("key-previous-segment-shifted", { QKeySequence(Qt::Key_Underscore) }, [this] {
        if (m_services.model.document().selection.index > 0)
            m_tools.player().step(false);
    });
    addKey("key-next-segment", { QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal) },
        [this] { m_tools.player().step(true); });
    addKey("key-replay-selected", { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) },
        [this] { m_tools.player().replay(); });
    addKey("key-audition", { QKeySequence(Qt::Key_Space) },
        [this] { m_tools.player().audition(m_tools.mouse(), m_tools.auditionFromMouse()); });
    qApp->installEventFilter(this);
}

bool WaveKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Claimed before any shortcut of the window sees it, the key reaches the control as a
    // key press: Enter commits a typed value, Delete deletes a character.
    if (event->type() == QEvent::ShortcutOverride && ownsTypedKeys(watched)
        && typedKey(static_cast<const QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool WaveKeys::ready() const
{
    const SampleDocument& doc = m_services.model.document();
    return doc.documentPresent && !doc.findPending && m_services.busy.idle();
}

QAction* WaveKeys::addKey(
    const char* id, std::initializer_list<QKeySequence> keys, std::function<void()> command)
{
    auto* action = new QAction(&m_window);
    action->setObjectName(id);
    action->setShortcuts(QList<QKeySequence>(keys));
    action->setShortcutContext(Qt::WindowShortcut);
    m_window.addAction(action);
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        if (ready())
            command();
    });
    return action;
}

} // namespace sw
