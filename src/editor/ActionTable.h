#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;

namespace sw {

class BusyGate;

// Every action of the window by its id, and the commands the controllers register on them:
// a command runs only while the window is idle, and its enabledWhen decides the action's
// enabled state at every update (the window updates on each change of the document).
class ActionTable final : public QObject {
    Q_OBJECT
public:
    struct Command {
        const char* id;
        std::function<void()> handler;
        // Empty: the action's enabled state is left to whoever set it.
        std::function<bool()> enabledWhen = {};
    };

    explicit ActionTable(BusyGate& gate, QObject* parent = nullptr);

    // An action made elsewhere, known by its object name from now on.
    void add(QAction* action);
    QAction* get(const QString& id) const;

    void registerCommands(std::initializer_list<Command> commands);
    void registerCommand(
        const char* id, std::function<void()> handler, std::function<bool()> enabledWhen = {});
    // An enabled state with no command of its own (the command is connected elsewhere).
    void enableWhen(QAction* action, std::function<bool()> enabledWhen);
    // Every action with an enabledWhen takes the state it gives now.
    void update();

signals:
    // An update begins: the states set by hand follow the document too.
    void updating();

private:
    BusyGate& m_gate;
    QHash<QString, QAction*> m_actions;
    std::vector<std::pair<QAction*, std::function<bool()>>> m_enabledWhen;
};

} // namespace sw
