/*
 * Holds the window's actions by object name and ties handlers and enabling conditions to them. An
 * action has to be added before a command is registered on it, since registration looks the id up
 * at once. The gate is asked again at each trigger, so a handler is skipped while a job runs even
 * if its action still looks enabled.
 */
#include "editor/ActionTable.h"

#include "editor/BusyGate.h"

#include <QAction>

namespace sw {

ActionTable::ActionTable(BusyGate& gate, QObject* parent)
    : QObject(parent)
    , m_gate(gate)
{
}

void ActionTable::add(QAction* action)
{
    m_actions.insert(action->objectName(), action);
}

QAction* ActionTable::get(const QString& id) const
{
    QAction* action = m_actions.value(id);
    Q_ASSERT_X(action, "ActionTable::get", qPrintable(id));
    return action;
}

void ActionTable::registerCommands(std::initializer_list<Command> commands)
{
    for (const Command& command : commands) {
        QAction* action = get(command.id);
        if (command.handler) {
            connect(action, &QAction::triggered, this, [this, handler = command.handler] {
                if (m_gate.idle())
                    handler();
            });
        }
        if (command.enabledWhen)
            m_enabledWhen.emplace_back(action, command.enabledWhen);
    }
}

void ActionTable::registerCommand(
    const char* id, std::function<void()> handler, std::function<bool()> enabledWhen)
{
    registerCommands({ { id, std::move(handler), std::move(enabledWhen) } });
}

void ActionTable::enableWhen(QAction* action, std::function<bool()> enabledWhen)
{
    m_enabledWhen.emplace_back(action, std::move(enabledWhen));
}

void ActionTable::update()
{
    // The signal goes out first, so where a directly connected slot sets an action that also has a
    // condition, the condition wins.
    emit updating();
    for (const auto& [action, enabledWhen] : m_enabledWhen)
        action->setEnabled(enabledWhen());
}

} // namespace sw
