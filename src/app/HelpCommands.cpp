#include "app/HelpCommands.h"

#include "app/HelpTopics.h"
#include "app/HelpWindow.h"
#include "editor/ActionTable.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QUrl>

namespace sw {

HelpCommands::HelpCommands(const WindowServices& services, QString manualFolder)
    : QObject(&services.window())
    , m_services(services)
    , m_folder(std::move(manualFolder))
{
    connect(services.actions().get("help-contents"), &QAction::triggered, this,
        [this] { showTopic(HelpTopic::Contents); });
    connect(services.actions().get("help-tips"), &QAction::triggered, this,
        [this] { showTopic(HelpTopic::Tips); });
    connect(services.actions().get("help-home-page"), &QAction::triggered, this,
        &HelpCommands::onHomePage);
    services.actions().registerCommand("help-demo-loop", [this] { emit demoRequested(); });
    qApp->installEventFilter(this);
}

HelpWindow* HelpCommands::helpWindow() const
{
    return m_help.data();
}

void HelpCommands::showTopic(int topic)
{
    QString target = helpTopicTarget(topic);
    if (target.isEmpty())
        target = helpTopicTarget(HelpTopic::Contents);
    if (!m_help)
        m_help = new HelpWindow(m_folder, &m_services.window());
    // A modal dialog blocks every window but its own: the one help window becomes the
    // dialog's while it runs, and the main window's again when it ends.
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    moveHelpTo(modal ? static_cast<QWidget*>(modal) : &m_services.window());
    if (modal)
        connect(modal, &QDialog::finished, this, &HelpCommands::returnHelpToWindow,
            Qt::UniqueConnection);
    m_help->showTarget(target);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void HelpCommands::moveHelpTo(QWidget* owner)
{
    if (m_help->parentWidget() == owner)
        return;
    // A new parent hides a window: it stays where it was, open if it was.
    const bool open = m_help->isVisible();
    const QRect place = m_help->geometry();
    m_help->setParent(owner, m_help->windowFlags());
    m_help->setGeometry(place);
    m_help->setVisible(open);
}

void HelpCommands::returnHelpToWindow()
{
    if (m_help)
        moveHelpTo(&m_services.window());
}

void HelpCommands::onHomePage()
{
    const QString address = QString::fromStdString(m_services.configuration().homePage).trimmed();
    if (address.isEmpty()) {
        showTopic(HelpTopic::Contents);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(address)))
        m_services.prompt().error("Error opening homepage\r\nPlease check that a web browser is "
                                  "installed.\r\nThe address to visit is "
            + address.toStdString());
}

int HelpCommands::topicFor(const QObject* object)
{
    // The nearest object with a topic wins, from the widget up through its parents. Topic 0 is
    // valid; a negative value means none.
    for (const QObject* o = object; o; o = o->parent()) {
        if (const int topic = helpTopicOf(o); topic >= 0)
            return topic;
    }
    return HelpTopic::Contents;
}

bool HelpCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == HelpRequestEvent::eventType()) {
        showTopic(static_cast<HelpRequestEvent*>(event)->topic());
        return true;
    }
    const bool keyEvent
        = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keyEvent || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1
        || static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // F1 is taken here, before any shortcut, so that it knows where it was pressed.
    event->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    // Where the key was pressed: an open menu, else the control with the focus, else the
    // active window. The event itself may be on the window system's window object, which
    // knows no topic.
    const QObject* over = QApplication::focusWidget();
    if (!over)
        over = QApplication::activeWindow();
    if (!over)
        over = watched;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        over = popup;
        popup->close();
    }
    showTopic(topicFor(over));
    return true;
}

} // namespace sw
