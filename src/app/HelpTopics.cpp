/*
 * Ties topic numbers to places in the manual and carries them from a widget to the help. A number
 * set on an object stays with it as a property until F1 reads it back, while requestHelp sends a
 * number at once as an event to the application object, where the event filter of HelpCommands
 * picks it up. Both ways end in helpTopicTarget, which turns the number into a page and anchor.
 */
#include "app/HelpTopics.h"

#include <QCoreApplication>
#include <QVariant>

#include <map>

namespace sw {

namespace {
    constexpr const char* kTopicProperty = "helpTopic";

    const std::map<int, const char*>& targets()
    {
        // Built on the first call and then shared. The map is ordered by key, so helpTopicNumbers
        // lists the topics in ascending order.
        static const std::map<int, const char*> table {
            { HelpTopic::Contents, "index.html" },
            { HelpTopic::Preferences, "preferences.html#preferences" },
            { HelpTopic::SoundBankKeymap, "keymap.html#sound-banks" },
            { HelpTopic::TemplateKeymap, "keymap.html#midi-templates" },
            { HelpTopic::ViewMenu, "menus.html#view-menu" },
            { HelpTopic::FileMenu, "menus.html#file-menu" },
            { HelpTopic::EditMenu, "menus.html#edit-menu" },
            { HelpTopic::MainWindow, "window.html#main-window" },
            { HelpTopic::ProcessMenu, "menus.html#process-menu" },
            { HelpTopic::Sampler, "sampler.html#sampler" },
            { HelpTopic::ProfileManager, "sampler.html#profile-manager" },
            { HelpTopic::SampleTransfer, "sampler.html#sample-transfer" },
            { HelpTopic::Tips, "tips.html#tips" },
            { HelpTopic::BarsBeatsDialog, "dialogs.html#bars-beats" },
            { HelpTopic::SensitivityDialog, "dialogs.html#sensitivity" },
            { HelpTopic::NormaliseDialog, "dialogs.html#normalise" },
            { HelpTopic::QuantiseDialog, "dialogs.html#quantise" },
            { HelpTopic::ChannelsDialog, "dialogs.html#channels" },
            { HelpTopic::SampleRateDialog, "dialogs.html#sample-rate" },
            { HelpTopic::StripSilenceDialog, "dialogs.html#strip-silence" },
            { HelpTopic::Toolbars, "window.html#toolbars" },
            { HelpTopic::TempoPreview, "tempo-and-keyboard.html#preview-tempo" },
            { HelpTopic::SaveDialogs, "dialogs.html#save-dialogs" },
        };
        return table;
    }
} // namespace

QString helpTopicTarget(int topic)
{
    // A number without an entry, such as 1, gives an empty string, and HelpCommands::showTopic
    // then opens the contents instead.
    const auto it = targets().find(topic);
    return it == targets().end() ? QString() : QString::fromLatin1(it->second);
}

std::vector<int> helpTopicNumbers()
{
    std::vector<int> numbers;
    for (const auto& [number, target] : targets())
        numbers.push_back(number);
    return numbers;
}

void setHelpTopic(QObject* object, int topic)
{
    object->setProperty(kTopicProperty, topic);
}

int helpTopicOf(const QObject* object)
{
    // An object that was never given a topic returns an invalid QVariant. It must not read as 0,
    // because 0 is Contents and would end the walk up the parents in topicFor.
    const QVariant v = object->property(kTopicProperty);
    return v.isValid() ? v.toInt() : -1;
}

void requestHelp(int topic)
{
    // The event can live on the stack because sendEvent delivers it before returning and does not
    // take ownership.
    HelpRequestEvent request(topic);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &request);
}

HelpRequestEvent::HelpRequestEvent(int topic)
    : QEvent(eventType())
    , m_topic(topic)
{
}

QEvent::Type HelpRequestEvent::eventType()
{
    // registerEventType hands out a new number on each call, so the first one is kept: the sender
    // and the filter must compare the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace sw
