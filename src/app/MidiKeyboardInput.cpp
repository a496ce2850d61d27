/*
 * Plays the document's slices from a MIDI input port and keeps the menu that picks the port.
 * Choosing an item closes the old port, stores the choice and opens the new port, whose callback
 * hands the notes to m_voices for the sound stream to play. While a port is open, a timer compares
 * a hash of the region and key settings with the last one and has a new kit built when they
 * differ. A busy document is left alone until a later look.
 */
#include "app/MidiKeyboardInput.h"

#include "audio/VoiceKit.h"
#include "audio/WaveOutStream.h"
#include "document/KeyMapping.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace sw {

namespace {
    // How often an open input looks for changed points, locators or key settings.
    constexpr int kWatchMilliseconds = 250;

    std::string systemCaption(MidiApi api)
    {
        return api == MidiApi::Jack ? "JACK" : "ALSA";
    }
} // namespace

MidiKeyboardInput::MidiKeyboardInput(
    const WindowServices& services, WaveOutDevice& output, const KeyMapping& keys)
    : QObject(&services.window())
    , m_services(services)
    , m_stream(dynamic_cast<WaveOutStream*>(&output))
    , m_keys(keys)
{
    // The menu bar must already hold a menu with this object name when the constructor runs, since
    // the result is used at once.
    QMenu* sampler = services.window().menuBar()->findChild<QMenu*>("menu-sampler");
    sampler->addSeparator();
    m_menu = sampler->addMenu("MIDI Keyboard Input");
    m_menu->setObjectName("menu-midi-keyboard-input");
    m_ports = new QActionGroup(this);
    m_ports->setExclusive(true);
    m_noteOffStops = new QAction("Note-off stops", this);
    m_noteOffStops->setObjectName("midi-note-off-stops");
    m_noteOffStops->setCheckable(true);
    connect(m_noteOffStops, &QAction::toggled, this, &MidiKeyboardInput::setNoteOffStops);
    // The systems are asked for their ports only when the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillMenu(true); });
    // The first fill lists Off alone, so no MIDI system is opened while the window is being built.
    fillMenu(false);

    m_watch.setInterval(kWatchMilliseconds);
    connect(&m_watch, &QTimer::timeout, this, [this] { refreshKit(false); });
    // A device that is not a WaveOutStream leaves m_stream null; the menu then works, but the
    // voices are attached to no output.
    if (m_stream)
        m_stream->setVoices(&m_voices);
}

MidiKeyboardInput::~MidiKeyboardInput()
{
    // The port goes first because its callback refers to the voices; the stream must then drop its
    // pointer before m_voices is destroyed.
    close();
    if (m_stream)
        m_stream->setVoices(nullptr);
}

// Opens a system at its first use and keeps it for later calls. An unusable one gives null and is
// not stored, so it is tested again next time.
MidiBackend* MidiKeyboardInput::backend(MidiApi api)
{
    auto it = m_backends.find(api);
    if (it == m_backends.end()) {
        if (!midiApiUsable(api))
            return nullptr;
        it = m_backends.emplace(api, openMidiSystem(api)).first;
    }
    return it->second.get();
}

void MidiKeyboardInput::fillMenu(bool withPorts)
{
    // Clearing deletes the items the menu owns. m_noteOffStops belongs to this object, survives,
    // and is added again at the end.
    m_menu->clear();
    for (QAction* a : m_ports->actions())
        m_ports->removeAction(a);
    const auto addChoice = [&](const QString& caption, const std::string& choice) {
        QAction* a = m_menu->addAction(caption);
        a->setCheckable(true);
        a->setData(QString::fromStdString(choice));
        m_ports->addAction(a);
        connect(a, &QAction::triggered, this, [this, choice] { select(choice); });
        return a;
    };
    m_off = addChoice("Off", "");
    m_off->setObjectName("midi-keyboard-off");
    for (const MidiApi api : withPorts ? availableMidiApis() : std::vector<MidiApi> {}) {
        MidiBackend* b = backend(api);
        if (!b)
            continue;
        for (const std::string& name : b->inputNames()) {
            // The choice is what the configuration keeps and showChoice compares: a port "Keys" is
            // stored as "alsa:Keys" but captioned "ALSA: Keys".
            const std::string choice = midiApiName(api) + ":" + name;
            addChoice(QString::fromStdString(systemCaption(api) + ": " + name), choice)
                ->setObjectName(QString::fromStdString("midi-keyboard-" + choice));
        }
    }
    m_menu->addSeparator();
    m_menu->addAction(m_noteOffStops);
    showChoice();
}

void MidiKeyboardInput::showChoice()
{
    // Off unless the chosen port is open.
    const QString shown = isOpen() ? QString::fromStdString(m_choice) : QString();
    for (QAction* a : m_ports->actions())
        a->setChecked(a->data().toString() == shown);
}

void MidiKeyboardInput::select(const std::string& choice)
{
    close();
    m_choice = choice;
    m_services.configuration().midiKeyboardInput = choice;
    if (!choice.empty())
        open();
    // The menu is rebuilt when it opens next: the item that called this is still running.
    showChoice();
}

void MidiKeyboardInput::setNoteOffStops(bool on)
{
    m_voices.setNoteOffStops(on);
    m_services.configuration().midiNoteOffStops = on;
    // Brings the item in line when the call did not come from it. Its toggled signal calls this
    // method once more with the same value, and the test ends it there.
    if (m_noteOffStops->isChecked() != on)
        m_noteOffStops->setChecked(on);
}

void MidiKeyboardInput::open()
{
    // Splitting at the first colon lets a port name hold colons: "alsa:Keys:0" gives "alsa" and
    // "Keys:0". Without a colon or a known system the input stays closed.
    const auto colon = m_choice.find(':');
    const auto api = midiApiByName(m_choice.substr(0, colon));
    if (colon == std::string::npos || !api)
        return;
    MidiBackend* b = backend(*api);
    if (!b)
        return;
    // The kit comes before the port, so the first note finds the current slices unless the
    // document is busy; the timer then catches up.
    refreshKit(true);
    VoicePlayer& voices = m_voices;
    // The callback runs on the MIDI thread, so it captures the voices alone and not this object.
    m_port = b->openInput(m_choice.substr(colon + 1),
        [&voices](MidiBackend::Bytes m) { voices.receive(m.data(), m.size()); });
    if (m_port)
        m_watch.start();
}

void MidiKeyboardInput::close()
{
    m_watch.stop();
    m_port.reset();
    // Held notes would get no note-off once the port is gone, so they are ended here.
    m_voices.allNotesOff();
}

void MidiKeyboardInput::documentChanged()
{
    // The rebuild is forced because kitKey hashes the buffer's address and length, not its
    // samples, and would miss an edit made in place.
    if (isOpen())
        refreshKit(true);
}

std::size_t MidiKeyboardInput::kitKey() const
{
    const SampleDocument& doc = m_services.document();
    std::size_t key = std::hash<const void*> {}(doc.buffer.data());
    // Each step depends on the key so far, so the order of the values counts as well as the values
    // themselves.
    const auto mix
        = [&key](std::size_t v) { key ^= v + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2); };
    mix(doc.dataLength());
    mix(doc.leftLocator);
    mix(doc.rightLocator);
    mix(static_cast<std::size_t>(doc.channelMode == ChannelMode::Split));
    mix(static_cast<std::size_t>(doc.firstChannel * 4 + doc.lastChannel));
    // The bound is inclusive: with a count of 3 this mixes entries 0 to 4, two more than the
    // count.
    for (std::uint32_t i = 0; i <= doc.boundaries.count() + 1; ++i)
        mix(doc.boundaries[i].position);
    mix(static_cast<std::size_t>(m_keys.note(0)));
    mix(static_cast<std::size_t>(m_keys.note(1)));
    mix(m_keys.interval());
    mix(static_cast<std::size_t>(m_keys.whiteKeysOnly()));
    mix(m_keys.effectiveSmoothingLevel());
    return key;
}

void MidiKeyboardInput::refreshKit(bool force)
{
    SampleDocument& doc = m_services.document();
    // A worker owns the document while it is busy; the next look comes soon enough.
    if (doc.busy)
        return;
    const std::size_t key = kitKey();
    if (!force && key == m_kitKey)
        return;
    // The key is stored after a forced rebuild too, so the next timer tick does not copy the same
    // slices again.
    m_kitKey = key;
    m_voices.setKit(doc.documentPresent ? VoiceKit::fromRegion(doc, m_keys) : nullptr);
}

} // namespace sw
