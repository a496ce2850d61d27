#include "app/HelpCommands.h"

#include "app/HelpTopics.h"
#include "app/HelpWindow.h"
#include "editor/ActionTable.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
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
    return m_dialogHelp ? m_dialogHelp.data() : m_help.data();
}

void HelpCommands::showTopic(int topic)
{
    QString target = helpTopicTarget(topic);
    if (target.isEmpty())
        target = helpTopicTarget(HelpTopic::Contents);
    HelpWindow* help = nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_help && modal->window() != m_help) {
        if (!m_dialogHelp || m_dialogHelp->parentWidget() != modal) {
            delete m_dialogHelp;
            m_dialogHelp = new HelpWindow(m_folder, modal);
            m_dialogHelp->setAttribute(Qt::WA_DeleteOnClose);
        }
        help = m_dialogHelp;
    } else {
        if (!m_help)
            m_help = new HelpWindow(m_folder, &m_services.window());
        help = m_help;
    }
    help->showTarget(target);
    help->show();
    help->raise();
    help->activateWindow();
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
    const QObject* over = watched;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        over = popup;
        popup->close();
    }
    showTopic(topicFor(over));
    return true;
}

} // namespace sw
