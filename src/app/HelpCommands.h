#pragma once

#include "app/WindowServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace sw {

class HelpWindow;

// The Help menu and F1: the manual in the help window at the topic of the menu, dialog or
// window that has the focus; Tips; the home page; the demo loop. Help buttons anywhere ask
// for their topic through requestHelp().
class HelpCommands final : public QObject {
    Q_OBJECT
public:
    // manualFolder: the folder of the manual's index.html.
    HelpCommands(const WindowServices& services, QString manualFolder);

    void showTopic(int topic);
    void onHomePage();
    // The help window, or null before the first topic.
    HelpWindow* helpWindow() const;
    // The topic F1 opens over a widget: the nearest one up its parents that has one.
    static int topicFor(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Help > Open the Demo Loop.
    void demoRequested();

private:
    void moveHelpTo(QWidget* owner);
    // The dialog that had the help window ended: it goes back to the main window, open if
    // it was.
    void returnHelpToWindow();

    WindowServices m_services;
    QString m_folder;
    // The one help window, raised again for every topic.
    QPointer<HelpWindow> m_help;
};

} // namespace sw
