#pragma once

#include <QEvent>
#include <QString>

#include <vector>

class QObject;

namespace sw {

// The numbers by which dialogs, menus and windows name their page of the manual.
namespace HelpTopic {
    enum : int {
        Contents = 0,
        Preferences = 2,
        SoundBankKeymap = 3,
        TemplateKeymap = 13,
        ViewMenu = 31,
        FileMenu = 32,
        EditMenu = 33,
        MainWindow = 34,
        ProcessMenu = 35,
        Sampler = 36,
        ProfileManager = 37,
        SampleTransfer = 38,
        Tips = 41,
        // The dialogs of the tempo, the sensitivity and the processing commands.
        BarsBeatsDialog = 101,
        SensitivityDialog = 102,
        NormaliseDialog = 103,
        QuantiseDialog = 104,
        ChannelsDialog = 105,
        SampleRateDialog = 106,
        StripSilenceDialog = 107,
        // The toolbars, the tempo preview in the tempo panel, the file dialogs that save.
        Toolbars = 108,
        TempoPreview = 109,
        SaveDialogs = 110,
    };
} // namespace HelpTopic

// The page and anchor of a topic in the manual ("preferences.html#preferences"); empty
// for a number the manual does not know.
QString helpTopicTarget(int topic);
// Every number helpTopicTarget knows.
std::vector<int> helpTopicNumbers();

// F1 over a widget opens the topic of the nearest widget, from it up through its parents,
// that carries one.
void setHelpTopic(QObject* object, int topic);
// The topic of an object, or -1.
int helpTopicOf(const QObject* object);

// Asks the program's help for a topic; the main window's help answers (a dialog needs no
// pointer to it).
void requestHelp(int topic);

// What requestHelp sends to the application object.
class HelpRequestEvent final : public QEvent {
public:
    explicit HelpRequestEvent(int topic);
    static QEvent::Type eventType();
    int topic() const { return m_topic; }

private:
    int m_topic;
};

} // namespace sw
