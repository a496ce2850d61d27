/*
 * Builds the main window's commands as actions under string ids and enters them in the action
 * table, where menus, toolbars and other code later find them. The constructor runs one creation
 * step per group of commands, and each step makes its actions through add(). On the way some
 * actions are also gathered for callers that treat them as a set: those that need a document, the
 * mouse tools and the four play actions. The steps set icons and the starting checked, enabled and
 * visible states, but connect no signals themselves.
 */
#include "app/WindowActions.h"

#include "app/ActionFactory.h"
#include "app/GridCutItems.h"
#include "editor/ActionTable.h"
#include "editor/Artwork.h"
#include "editor/MouseTools.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

namespace sw {

using I = Artwork::Icon;

// Every id exists once the constructor returns. WindowMenus and WindowToolbars look ids up while
// they are being built, so this object has to be made before either of them. The two references
// are kept, so the window and the table must outlive it.
WindowActions::WindowActions(QWidget& window, ActionTable& table)
    : m_window(window)
    , m_table(table)
{
    createFileActions();
    createEditActions();
    createViewActions();
    createProcessActions();
    createOtherActions();
    createToolActions();
    createPlayActions();
}

// The ids are plain ASCII literals, so the Latin-1 conversion gives the same key that the QString
// overload would be handed.
QAction* WindowActions::get(const char* id) const
{
    return m_table.get(QString::fromLatin1(id));
}

QAction* WindowActions::get(const QString& id) const
{
    return m_table.get(id);
}

QAction* WindowActions::add(
    const char* id, const QString& caption, const QString& hint, const char* shortcut)
{
    // listFromString() splits at the semicolons and keeps the order: "Alt+F4; Ctrl+Q" becomes two
    // sequences with Alt+F4 first. Without a shortcut the list is empty and the action has no key.
    QAction* action = makeAction(&m_window, id, caption, hint,
        shortcut ? QKeySequence::listFromString(QString::fromLatin1(shortcut))
                 : QList<QKeySequence>());
    // Registered at once, so get() can find the action as soon as add() returns;
    // createToolActions() relies on that to check its first tool.
    m_table.add(action);
    return action;
}

// Goes through add(), so the action is registered and can be placed by id like the others; only
// its enabled state differs.
QAction* WindowActions::pending(
    const char* id, const QString& caption, const QString& hint, const char* shortcut)
{
    QAction* a = add(id, caption, hint, shortcut);
    a->setEnabled(false);
    return a;
}

void WindowActions::createFileActions()
{
    add("file-open", "&Open...", "Open|Open a wave file", "Ctrl+O")
        ->setIcon(Artwork::icon(I::Open));
    // Makes file-reopen-1 to file-reopen-4 from the indexes 0 to 3. WindowMenus fills its Reopen
    // submenu with the same count and the same recentFileId(), so the two loops stay in step when
    // kRecentFiles changes.
    for (int i = 0; i < kRecentFiles; ++i) {
        // The Latin-1 bytes are a temporary that lives until the end of this statement, long
        // enough for add() to read the id but not to be kept as a pointer.
        QAction* recent = add(recentFileId(i).toLatin1().constData(), "");
        // The slots start without a caption, disabled and hidden; showing a recent file means
        // setting all three.
        recent->setEnabled(false);
        recent->setVisible(false);
    }
    add("file-save", "&Save", "Save|Save the sample", "Ctrl+S")->setIcon(Artwork::icon(I::Save));
    add("file-save-as", "Save &As...", "Save As|Save the sample under a new name", "Ctrl+Shift+S");
    add("file-save-selected-segment", "Save Selected Se&gment", "Save the selected segment");
    add("file-save-region", "Save Region Defined In Loop", "Save the region between the locators");
    add("file-save-segments", "Save Segments In Loop",
        "Save segments|Save every segment of the loop region", "Ctrl+W")
        ->setIcon(Artwork::icon(I::SaveSegments));
    add("file-save-sliced", "Save Slice&d Sample...",
        "Sliced sample|Save the loop region as one file with a marker at each slice");
    add("file-save-template", "Save &Midi Timing Template",
        "Midi template|Save a MIDI timing template", "Ctrl+M")
        ->setIcon(Artwork::icon(I::SaveMidi));
    add("file-save-bank", "Save To Sound Bank &File",
        "Sound bank|Save the segments as a sound bank", "Ctrl+F")
        ->setIcon(Artwork::icon(I::SaveBank));
    add("file-save-template-and-bank", "Save Midi Template &And Sound Bank ...",
        "Template and bank|Save a MIDI template and a sound bank", "Ctrl+B")
        ->setIcon(Artwork::icon(I::SaveMidiAndBank));
    // From here on the actions also go into m_documentActions, whose members are switched
    // together. The save commands above are left out of that list, so code that walks it does not
    // touch them.
    m_documentActions.push_back(add("file-export-at-tempo", "Export At &Tempo...",
        "Export at tempo|Save the loop region at the preview tempo"));
    m_documentActions.push_back(
        add("file-open-points", "Open Point File", "Load the slice points of a point file"));
    m_documentActions.push_back(
        add("file-save-points", "Save &Point File", "Save the slice points to a point file"));
    m_documentActions.push_back(add("file-revert", "&Revert", "Revert to the sample on disk"));
    m_documentActions.push_back(add("file-close", "C&lose", "Close the sample"));
    add("file-preferences", "Opt&ions", "Preferences|Change the settings of Slicewright");
    // The desktop's own quit key beside the traditional one, which the menu keeps showing.
    add("file-exit", "E&xit", "Quit Slicewright", "Alt+F4; Ctrl+Q");
}

void WindowActions::createEditActions()
{
    add("edit-undo", "&Undo", "Undo|Undo the last operation", "Ctrl+Z")
        ->setIcon(Artwork::icon(I::Undo));
    add("edit-redo", "&Redo", "Redo|Redo the last undone operation", "Ctrl+Shift+Z");
    add("edit-copy-all", "&Copy All", "Copy the whole sample", "Ctrl+C");
    add("edit-paste-keep-points", "Paste All And &Keep", "Paste and keep the points", "Ctrl+K");
    add("edit-paste-find-points", "Paste All And Find &New", "Paste and find new points", "Ctrl+V");
    add("edit-crop", "C&rop / Trim Region", "Crop|Crop region defined by locators", "Ctrl+E")
        ->setIcon(Artwork::icon(I::Crop));
    add("edit-strip-silence", "Strip Silence...",
        "Strip silence|Remove digital silence between samples")
        ->setIcon(Artwork::icon(I::StripSilence));
    // Lock and unlock differ only in their data, so one loop gives both an icon and a place in the
    // document list. The braces deduce const char* for the literals whatever their length, which
    // makes both tuples the same type, as the list requires.
    for (const auto& [id, caption, hint, key, icon] :
        { std::tuple {
              "edit-lock-all", "&Lock All", "Lock all|Lock all points", "Ctrl+L", I::LockAll },
            std::tuple { "edit-unlock-all", "&Unlock All", "Unlock all|Unlock all points", "Ctrl+U",
                I::UnlockAll } }) {
        QAction* a = add(id, caption, hint, key);
        a->setIcon(Artwork::icon(icon));
        m_documentActions.push_back(a);
    }
    add("edit-use-slice-markers", "Use Slice &Markers",
        "Slice markers|One locked point at each slice marker of the file", "Ctrl+Shift+M");
    // Checkable because it is a setting, not a one-time command. The Edit menu and the waveform's
    // context menu both hold this one action, so the tick is the same in both.
    add("edit-add-at-current-length", "Add At Current Length",
        "Grid points and added points take the current sensitivity")
        ->setCheckable(true);
    m_documentActions.push_back(
        add("edit-externally", "Edit externally...", "Open the sample in the external editor"));
    // Keys without a menu item.
    add("edit-silence", "Silence", {}, "Del");
    add("edit-reverse", "Reverse", {}, "Ins");
}

void WindowActions::createViewActions()
{
    // The two toolbar items get no tick here, as the bars do not exist yet. WindowToolbars sets it
    // from the bars in syncViewItems() and on each change of their visibility.
    add("view-file-toolbar", "&File Toolbar")->setCheckable(true);
    add("view-edit-toolbar", "&Edit Toolbar")->setCheckable(true);
    add("view-segment-bar", "Selection Bar", "Show or hide the segment bar")->setCheckable(true);
    add("view-region-bar", "Region bar", "Show or hide the region bar")->setCheckable(true);
    add("view-time-ruler", "Time &Ruler", "Show or hide the time ruler above the waveform")
        ->setCheckable(true);
    // Both channels start ticked but disabled, so neither the menu nor Ctrl+1 and Ctrl+2 can
    // untick them until the actions are enabled.
    for (QAction* a :
        { add("view-left-channel", "&Left Channel", "Work on the left channel", "Ctrl+1"),
            add("view-right-channel", "&Right Channel", "Work on the right channel", "Ctrl+2") }) {
        a->setCheckable(true);
        a->setChecked(true);
        a->setEnabled(false);
    }
    add("view-sound-control-panel", "Soun&dcard Control Panel...",
        "Mixer|Open the sound control panel", "Ctrl+P");
    // Registered although it is hidden, because the View menu asks for this id; the item shows
    // there only after setVisible(true).
    QAction* fromTop = add("view-work-from-top", "Work from top");
    fromTop->setCheckable(true);
    fromTop->setVisible(false);
    add("view-zoom-in", "Zoom In", "Zoom in|Zoom in around the last click");
    add("view-zoom-out", "Zoom Out", "Zoom out|Zoom out around the last click");
    // The toolbar button and the context menu item are one command.
    add("view-zoom-1-1", "Zoom (1:1)", "Zoom 1:1|Zoom out to a scale of 1:1")
        ->setIcon(Artwork::icon(I::ZoomOneToOne));
    add("view-zoom-to-segment", "Zoom To Segment", "Zoom to segment|Show the segment clicked");
    add("view-vertical-zoom-in", "Vertical Zoom In",
        "Vertical zoom in|Scale the waveform up around its zero line (Alt+wheel)");
    add("view-vertical-zoom-out", "Vertical Zoom Out",
        "Vertical zoom out|Scale the waveform down around its zero line (Alt+wheel)");
    add("view-vertical-zoom-reset", "Vertical Zoom Reset",
        "Vertical zoom reset|Show the waveform at its full height again");
    // These rows have no caption of their own: the hint supplies it, as it does for the mouse
    // tools.
    const std::tuple<const char*, const char*, I> icons[] = {
        { "view-sample-icons", "Sample icons|Show/hide sample icons", I::SampleIcons },
        { "view-lock-icons", "Lock icons|Show/hide lock icons", I::LockIcons },
        { "view-disabled-icons", "Disabled icons|Show/hide sample disabled icons",
            I::DisabledIcons },
    };
    for (const auto& [id, hint, icon] : icons) {
        // section('|', 0, 0) is the text before the first bar, so "Lock icons|Show/hide lock
        // icons" gives the caption "Lock icons". The hint itself is passed on whole.
        QAction* a = add(id, QString(hint).section('|', 0, 0), hint);
        a->setIcon(Artwork::icon(icon));
        a->setCheckable(true);
    }
}

void WindowActions::createProcessActions()
{
    add("process-normalise", "&Normalise", "Normalise the sample");
    add("process-invert", "&Invert", "Invert the sample");
    add("process-quantise", "&Quantise", "Reduce the bit depth");
    add("process-convert-channels", "&Convert channels", "Convert between mono and stereo");
    add("process-sample-rate", "A&djust sample rate", "Change the playback rate");
    add("process-randomise", "R&andomise", "Randomise the segments between the locators", "Ctrl+A");
    add("process-randomise-keep-points", "Ra&ndomise and keep points",
        "Randomise and keep the current point settings", "Ctrl+N");
    m_documentActions.push_back(
        add("process-recut", "&Re-cut", "Find the slice points again", "Ctrl+R"));
    // The same table fills the "Cut to" submenu in WindowMenus, so a new row there yields both the
    // action and its menu item. The ids in it must differ from the others used here.
    for (const GridCutItem& item : kGridCutItems)
        m_documentActions.push_back(
            add(item.id, item.caption, "Cut the loop region to an even grid"));
    // A setting that starts switched on. It is not a document action, so it can be changed without
    // a sample.
    QAction* smooth = add("process-cut-smooth", "Smooth", "Move grid points to quiet spots");
    smooth->setCheckable(true);
    smooth->setChecked(true);
    add("channel-linked", "L + R");
    add("channel-split", "L / R");
}

void WindowActions::createOtherActions()
{
    add("sampler-transfer", "Sample &Transfer", "Sample Transfer|Show the sample transfer dialog",
        "Ctrl+I")
        ->setIcon(Artwork::icon(I::Transfer));
    add("sampler-profiles", "&Profile Manager", "View profile manager", "Ctrl+D");

    // F1 itself opens the page of whatever has the focus (see HelpCommands).
    add("help-contents", "&Help (F1)", "View help file");
    add("help-tips", "&Tips", "Tips");
    add("help-home-page", "&Slicewright Home Page", "Visit the home page");
    add("help-demo-loop", "Open the &Demo Loop", "Open the program's own demo loop");
    add("help-about", "&About Slicewright...", "About Slicewright");

    // Keys of the tempo and sensitivity dialogs.
    m_documentActions.push_back(add("slice-sensitivity", "Show Sensitivity", {}, "Ctrl+Y"));
    // A disabled action ignores its key, so being in the document list also ties Ctrl+Y and Ctrl+T
    // to the presence of a document. WindowMenus adds both actions to the window itself, since no
    // menu holds them.
    m_documentActions.push_back(add("tempo-bars-beats", "ShowTempo", {}, "Ctrl+T"));

    // The waveform's context menu.
    add("segment-play-sample", "Play Sample")->setVisible(false);
    // Silence and Reverse here are separate actions from edit-silence and edit-reverse, which
    // carry the Del and Ins keys. Anything that should affect both ways of giving the command has
    // to address both ids.
    add("segment-silence", "Silence");
    add("segment-reverse", "Reverse");
    add("segment-save", "Save Segment");
    add("segment-copy", "Copy Segment");
    add("segment-paste", "Paste Into Segment");
}

// Makes one checkable action per entry of mouseTools() and ends by checking the first, so that one
// tool is chosen from the start. The list must hold at least one entry, because front() needs one.
void WindowActions::createToolActions()
{
    // The group is a child of the window, which deletes it. Being exclusive, it unticks the
    // previous tool whenever another is checked.
    m_tools = new QActionGroup(&m_window);
    m_tools->setExclusive(true);
    for (const MouseTool& tool : mouseTools()) {
        QAction* t = add(tool.id, QString(tool.hint).section('|', 0, 0), tool.hint);
        t->setIcon(Artwork::icon(tool.icon));
        t->setCheckable(true);
        // Joining the group before the first tool is checked lets the group know which one is
        // current.
        m_tools->addAction(t);
        // Such a tool stays in the group as well; the second list only lets callers pick these
        // tools out.
        if (tool.needsRightButton)
            m_rightButtonTools.push_back(t);
    }
    get(mouseTools().front().id)->setChecked(true);
}

void WindowActions::createPlayActions()
{
    // The order is a contract: playActions() promises it, and WindowToolbars picks captions and
    // widths by the same index. Moving a row means changing those arrays too.
    const std::tuple<const char*, const char*, I> play[] = {
        { "play-all", "Play|Click to play entire visible region", I::PlayAll },
        { "play-loop", "Loop|Click to loop region defined by locators", I::Loop },
        { "play-selected", "Selected|Click to play selected segment", I::PlaySelected },
        { "play-stop", "Stop|Click to stop sample playback", I::Stop },
    };
    // The loop is bounded by m_play, which has four places, so the table needs at least as many
    // rows.
    for (std::size_t i = 0; i < m_play.size(); ++i) {
        const auto& [id, hint, icon] = play[i];
        // The caption stays empty because the button's text is set later, as icon text, by
        // WindowToolbars::setPlayButtonLegends().
        QAction* p = add(id, "", hint);
        p->setIcon(Artwork::icon(icon));
        // Index 3 is Stop, a momentary command. The other three are checkable, so their buttons
        // can stay pressed.
        p->setCheckable(i != 3);
        m_play[i] = p;
    }
}

} // namespace sw
