// The manual behind Help: every topic number of a menu, dialog or window lands on a section
// that exists, every link and picture of the manual resolves, and F1, the Help buttons,
// Tips and the home page open the help window at their page.
#include "WindowFixture.h"
#include "app/BarsBeatsDialog.h"
#include "app/ChannelConvertDialog.h"
#include "app/HelpCommands.h"
#include "app/HelpTopics.h"
#include "app/HelpWindow.h"
#include "app/KeymapSettingsDialog.h"
#include "app/NormaliseDialog.h"
#include "app/QuantiseDialog.h"
#include "app/SampleRateDialog.h"
#include "app/SensitivityDialog.h"
#include "app/StripSilenceDialog.h"
#include "app/WindowToolbars.h"
#include "process/ProcessSettings.h"
#include "support/TextHelpers.h"
#include "view/widgets/WaveBox.h"

#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace sw {

namespace {
    namespace fs = std::filesystem;

    // The directory is fixed at build time by joining the source path macro with the literal, so
    // the tests read the manual in the source tree.
    const fs::path kManual = SLICEWRIGHT_SOURCE_DIR "/docs/manual";

    // Finds ids by matching text, not by parsing HTML: a value counts only in the form id="x" with
    // double quotes and at least one character. An id repeated on a page collapses into one entry,
    // so callers learn that it exists, not how often.
    std::set<std::string> idsOf(const std::string& html)
    {
        std::set<std::string> ids;
        // Static, so the pattern is compiled once, although the tests call this for one link or
        // topic after another.
        static const QRegularExpression id(R"re(\bid="([^"]+)")re");
        for (auto it = id.globalMatch(QString::fromStdString(html)); it.hasNext();)
            ids.insert(it.next().captured(1).toStdString());
        return ids;
    }

    class HelpTest : public WindowFixture {
    protected:
        // Asked afresh on each call, because the window may be absent, or go away with its parent.
        // Null means no help window exists, which callers check where that is a possible outcome.
        HelpWindow* help() { return window().help().helpWindow(); }
        // The page and section the help window shows: "tips.html#tips".
        QString shown()
        {
            // Needs an existing help window, since help() is used unchecked here. Only the file
            // name of the source is kept, so the expected values do not depend on where the manual
            // lies, and a page without a section comes out as plain "index.html" with no trailing
            // '#'.
            const QUrl url = help()->browser()->source();
            return url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
        }
        void closeHelp()
        {
            // A test may end with this whether or not its help window still exists.
            if (help())
                help()->close();
        }
    };
} // namespace

TEST(Manual, EveryTopicNumberLandsOnASectionOfItsPage)
{
    // The topic numbers are written out again here on purpose of comparison: adding or dropping
    // one in the topic table fails the test until this set agrees.
    const std::set<int> expected { 0, 2, 3, 13, 31, 32, 33, 34, 35, 36, 37, 38, 41, 101, 102, 103,
        104, 105, 106, 107, 108, 109, 110 };
    const std::vector<int> numbers = helpTopicNumbers();
    // Going through a set ignores order and repeats, so this compares which numbers exist and
    // nothing else.
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()), expected);
    for (int n : numbers) {
        const QString target = helpTopicTarget(n);
        // For "tips.html#tips" section 0 is "tips.html" and the rest after '#' is "tips". A target
        // without '#' has an empty anchor, and then only the page itself is checked.
        const fs::path page = kManual / target.section('#', 0, 0).toStdString();
        // Stops the test here, because the anchor check below has to read this page.
        ASSERT_TRUE(fs::exists(page)) << n << ": " << page;
        const QString anchor = target.section('#', 1);
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(idsOf(test::readText(page)).count(anchor.toStdString()))
                << n << ": no id \"" << anchor.toStdString() << "\" in " << page;
        }
    }
    // A number outside the table gives an empty target instead of falling back to some page.
    EXPECT_TRUE(helpTopicTarget(99).isEmpty());
}

TEST(Manual, EveryLinkAndPictureResolves)
{
    // Comes before the directory walk, because directory_iterator throws on a missing directory,
    // while this reports it as an ordinary failure.
    ASSERT_TRUE(fs::exists(kManual / "index.html"));
    // The first capture tells links from pictures, the second is the target. The target may match
    // as empty, so that href="" is caught by the assertion below instead of being passed over.
    static const QRegularExpression reference(R"re(\b(href|src)="([^"]*)")re");
    int pages = 0, links = 0, pictures = 0;
    for (const auto& entry : fs::directory_iterator(kManual)) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        const std::string html = test::readText(entry.path());
        for (auto it = reference.globalMatch(QString::fromStdString(html)); it.hasNext();) {
            const auto m = it.next();
            const QString target = m.captured(2);
            // Web and mail addresses cannot be looked up on disk. They are skipped before the
            // counters, so the totals below cover references within the manual.
            if (target.startsWith("http:") || target.startsWith("https:")
                || target.startsWith("mailto:"))
                continue;
            ASSERT_FALSE(target.isEmpty()) << entry.path();
            const std::string file = target.section('#', 0, 0).toStdString();
            const std::string anchor = target.section('#', 1).toStdString();
            // A target such as "#tips" has no file part and means the page it stands on. Other
            // targets are taken relative to the manual's directory, which is also where the pages
            // being read lie, as the walk does not descend.
            const fs::path resolved = file.empty() ? entry.path() : kManual / file;
            EXPECT_TRUE(fs::exists(resolved))
                << entry.path().filename() << " refers to " << target.toStdString();
            // The expectation above does not stop the test, so existence is asked again before the
            // file is read for its ids.
            if (!anchor.empty() && fs::exists(resolved)) {
                EXPECT_TRUE(idsOf(test::readText(resolved)).count(anchor))
                    << entry.path().filename() << " refers to " << target.toStdString();
            }
            (m.captured(1) == "src" ? pictures : links)++;
        }
    }
    // Lower bounds guard against a pass without any checking: if the pattern or the file extension
    // stopped matching, the loop would find nothing wrong.
    EXPECT_GT(pages, 8);
    EXPECT_GT(links, 50);
    EXPECT_GT(pictures, 3);
}

TEST(Manual, EveryPageIsInTheContents)
{
    const std::string index = test::readText(kManual / "index.html");
    // The closing quote must follow ".html" directly, so a link to a section, such as
    // "menus.html#file-menu", does not count as listing the page. A page name with capitals or
    // underscores would not match either and would be reported as missing.
    static const QRegularExpression link(R"re(href="([a-z0-9-]+\.html)")re");
    std::set<std::string> listed;
    for (auto it = link.globalMatch(QString::fromStdString(index)); it.hasNext();)
        listed.insert(it.next().captured(1).toStdString());
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(kManual)) {
        // The index is the list itself and need not link to itself.
        if (entry.path().extension() == ".html" && entry.path().filename() != "index.html")
            pages.insert(entry.path().filename().string());
    }
    for (const std::string& page : pages)
        EXPECT_TRUE(listed.count(page)) << page << " is not in the contents of index.html";

    // The help window's contents tree: the front page and one entry per listed page.
    HelpWindow help(QString::fromStdString(kManual.string()));
    auto* tree = help.findChild<QTreeWidget*>("helpContents");
    ASSERT_NE(tree, nullptr);
    std::set<std::string> inTree;
    // Looks at top-level items only, and reads the page name from the user data of column 0, not
    // from the visible title. A page nested under another entry would be reported as missing.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        inTree.insert(tree->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString());
    for (const std::string& page : pages)
        EXPECT_TRUE(inTree.count(page)) << page << " is not in the help window's contents";
}

namespace {
    // The widest picture the shown page lays out, and how many it has.
    std::pair<int, int> widestPicture(QTextBrowser& browser)
    {
        int widest = 0, pictures = 0;
        QTextDocument* doc = browser.document();
        // An inline picture is a fragment of a text block whose character format is an image
        // format, so walking blocks and their fragments reaches the pictures of the page.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                // Asks the document for the picture by the name the page uses, so the size
                // measured is that of the picture supplied for display, which may already be
                // scaled, not that of the file on disk.
                const QVariant image = doc->resource(
                    QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
                ++pictures;
                // A picture that fits stays the file's bytes.
                const QImage picture = image.canConvert<QImage>()
                    ? image.value<QImage>()
                    : QImage::fromData(image.toByteArray());
                // An image that failed to load has width 0. It is still counted, so the caller can
                // tell "no pictures" from "pictures that did not load".
                widest = std::max(widest, picture.width());
            }
        }
        return { widest, pictures };
    }
} // namespace

TEST(HelpWindowPictures, ScaleToTheWidthOfThePageAsTheWindowChanges)
{
    // As F1 opens it: the front page shown, then another page before the window first lays
    // itself out.
    HelpWindow help(QString::fromStdString(kManual.string()));
    help.showTarget("index.html");
    help.show();
    help.showTarget("menus.html#help-menu");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    QTextBrowser& browser = *help.browser();
    QTest::qWait(50);
    // Goes narrower and then wider on the same window, so each width starts from the layout the
    // previous one left behind.
    for (const int width : { 980, 640, 1400 }) {
        help.resize(width, 680);
        // Runs the event loop so that the resize and the layout work it queues are done; measuring
        // straight after resize() could still see the previous layout.
        QTest::qWait(100);
        // Fitting the pictures must not cost the reader their place: page and section have to
        // survive the resize.
        EXPECT_EQ(browser.source().fileName(), "menus.html") << "the page stays at " << width;
        EXPECT_EQ(browser.source().fragment(), "help-menu");
        const auto [widest, pictures] = widestPicture(browser);
        ASSERT_GT(pictures, 0) << "the Help menu's section shows pictures";
        EXPECT_GT(widest, 0) << "the picture loaded at " << width;
        // The limit is the viewport, which is narrower than the window by the contents tree,
        // frames and any vertical scroll bar.
        EXPECT_LE(widest, browser.viewport()->width()) << "window " << width << " wide";
        EXPECT_FALSE(browser.horizontalScrollBar()->isVisible())
            << "the page scrolls sideways at " << width;
    }
}

TEST_F(HelpTest, MenuItemsAndF1OpenTheirPages)
{
    window();
    // The tips page stands between the two items that expect index.html. The help window stays
    // open throughout, so the last item has to change the page and cannot pass on what was already
    // shown.
    const struct {
        const char* action;
        const char* page;
    } items[] = {
        { "help-contents", "index.html" }, { "help-tips", "tips.html#tips" },
        { "help-home-page", "index.html" }, // no address set: the manual's front page
    };
    for (const auto& item : items) {
        trigger(item.action);
        ASSERT_NE(help(), nullptr) << item.action;
        EXPECT_TRUE(help()->isVisible());
        EXPECT_EQ(shown(), item.page) << item.action;
    }

    QTest::keyClick(&window(), Qt::Key_F1);
    EXPECT_EQ(shown(), "window.html#main-window") << "F1 over the main window";
    auto* fileMenu = window().findChild<QMenu*>("menu-file");
    // popup() returns at once, unlike exec(), so the test can go on to send the key to the open
    // menu.
    fileMenu->popup(window().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fileMenu));
    QTest::keyClick(fileMenu, Qt::Key_F1);
    EXPECT_EQ(shown(), "menus.html#file-menu") << "F1 over the File menu";
    EXPECT_FALSE(fileMenu->isVisible());

    // Depends on the two F1 presses above: the main window's page was shown just before the File
    // menu's, so one step back must land on it.
    auto* back = help()->findChild<QToolButton*>("helpBack");
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(shown(), "window.html#main-window");
    EXPECT_FALSE(help()->search("JACK PipeWire").isEmpty());
    EXPECT_TRUE(help()->search("JACK").contains("linux-sound.html"));
    EXPECT_TRUE(help()->search("zyzzyvaqq").isEmpty());
    closeHelp();
}

TEST_F(HelpTest, DialogsOpenTheirTopicAboveThemselves)
{
    window();
    QString fromButton, fromKey;
    // Set up before the trigger, because the dialog is modal and the callback has to run while it
    // is open. The pages seen are kept in the outer strings and compared once the dialog has gone.
    answer("PreferencesDialog", "cancelButton", [&](QDialog& d) {
        d.findChild<QPushButton*>("helpButton")->click();
        fromButton = shown();
        // Qt blocks input to other windows while a modal dialog is open, except to the dialog's
        // own children, hence the check on the parent.
        EXPECT_EQ(help()->parentWidget(), &d) << "usable while the dialog is modal";
        help()->close();
        QTest::keyClick(d.findChild<QWidget*>("preferencePages"), Qt::Key_F1);
        fromKey = shown();
        help()->close();
    });
    trigger("file-preferences");
    EXPECT_EQ(fromButton, "preferences.html#preferences");
    EXPECT_EQ(fromKey, "preferences.html#preferences");

    KeymapSettingsDialog keymap(&window());
    for (const auto& [topic, page] : { std::pair { 3, "keymap.html#sound-banks" },
             std::pair { 13, "keymap.html#midi-templates" } }) {
        // One dialog serves two topics, so its help page follows the number set before it runs: 3
        // leads to the sound banks, 13 to the MIDI templates.
        keymap.setHelpTopic(topic);
        QString seen;
        // Must be started before run(), which does not return until the dialog ends; the timer
        // fires inside it, and reject() is what lets it return.
        QTimer::singleShot(50, [&] {
            keymap.findChild<QPushButton*>("helpButton")->click();
            seen = shown();
            help()->close();
            keymap.reject();
        });
        keymap.run(4, false);
        EXPECT_EQ(seen, page);
    }
}

TEST_F(HelpTest, F1InTheOptionDialogsOpensTheirSection)
{
    window();
    const ProcessSettings settings;
    // The dialogs have the main window as parent but are owned by this vector. It destroys them at
    // the end of the test, and a destroyed child leaves its parent's list, so they are not deleted
    // twice.
    std::vector<std::pair<std::unique_ptr<QDialog>, const char*>> dialogs;
    dialogs.emplace_back(
        std::make_unique<BarsBeatsDialog>("2", "0", BarsBeatsDialog::Field::Bars, &window()),
        "dialogs.html#bars-beats");
    dialogs.emplace_back(
        std::make_unique<SensitivityDialog>("50", &window()), "dialogs.html#sensitivity");
    dialogs.emplace_back(
        std::make_unique<NormaliseDialog>(settings, &window()), "dialogs.html#normalise");
    dialogs.emplace_back(std::make_unique<QuantiseDialog>(4, &window()), "dialogs.html#quantise");
    dialogs.emplace_back(
        std::make_unique<ChannelConvertDialog>(true, &window()), "dialogs.html#channels");
    dialogs.emplace_back(
        std::make_unique<SampleRateDialog>(44100, &window()), "dialogs.html#sample-rate");
    dialogs.emplace_back(std::make_unique<StripSilenceDialog>(20, 10000, 0, &window()),
        "dialogs.html#strip-silence");
    for (auto& [dialog, page] : dialogs) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << page;
        // A dialog may have no focus widget, and then the key goes to the dialog itself. Otherwise
        // F1 starts at the inner control, as it would for a user.
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(focus, Qt::Key_F1);
        ASSERT_NE(help(), nullptr) << page;
        EXPECT_EQ(shown(), page) << dialog->objectName().toStdString();
        // Help and dialog are both closed before the next round, so one option dialog is up at a
        // time.
        closeHelp();
        dialog->close();
    }
}

TEST_F(HelpTest, F1WhereTheFocusIsOpensItsPageInTheOneHelpWindow)
{
    open(demo("demo.wav", 2));
    // wide enough that the tempo panel is not folded away
    window().resize(1200, 600);
    // pressKey() is given no target widget, so the window has to be active before the first key.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    auto* fileMenu = window().findChild<QMenu*>("menu-file");
    QMenu* toolbarMenu = window().toolbars().createToolbarMenu(&window());
    struct Place {
        const char* what;
        std::function<void()> go;
        const char* page;
    };
    const Place places[] = {
        { "the waveform", [&] { window().waveBox()->setFocus(); }, "window.html#main-window" },
        { "the preview tempo box",
            [&] { window().findChild<QWidget*>("previewTempoSpinBox")->setFocus(); },
            "tempo-and-keyboard.html#preview-tempo" },
        { "the File menu", [&] { fileMenu->popup(window().mapToGlobal(QPoint(10, 10))); },
            "menus.html#file-menu" },
        { "the toolbar menu", [&] { toolbarMenu->popup(window().mapToGlobal(QPoint(40, 10))); },
            "window.html#toolbars" },
    };
    // A QPointer turns null when its window is deleted, so the comparison after the dialog cannot
    // be fooled by a new window at the same address.
    QPointer<HelpWindow> first;
    for (const Place& place : places) {
        place.go();
        QTest::qWait(20);
        pressKey(Qt::Key_F1);
        ASSERT_NE(help(), nullptr) << place.what;
        EXPECT_EQ(shown(), place.page) << place.what;
        EXPECT_TRUE(help()->isVisible()) << place.what;
        if (!first)
            first = help();
        EXPECT_EQ(help(), first.data()) << place.what << ": a second help window";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "F1 closes the menu";
        // The help window may have taken the activation, and the next place needs the main window
        // active for its focus or menu to receive the key.
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    // In a modal dialog the same window comes above it, by F1 and by the Help button alike,
    // and goes back to the main window, still open, when the dialog ends.
    QString fromKey, fromButton;
    // Recorded inside the callback, because the parent changes back when the dialog ends and could
    // not be checked afterwards.
    bool sameWindow = false, aboveTheDialog = false;
    answer("PreferencesDialog", "cancelButton", [&](QDialog& d) {
        d.findChild<QWidget*>("preferencePages")->setFocus();
        pressKey(Qt::Key_F1);
        fromKey = shown();
        d.findChild<QPushButton*>("helpButton")->click();
        fromButton = shown();
        sameWindow = help() == first.data();
        aboveTheDialog = help()->parentWidget() == &d && help()->isVisible();
    });
    trigger("file-preferences");
    EXPECT_EQ(fromKey, "preferences.html#preferences");
    EXPECT_EQ(fromButton, "preferences.html#preferences");
    EXPECT_TRUE(sameWindow) << "a second help window";
    EXPECT_TRUE(aboveTheDialog);
    // Deleting a QObject deletes its children, so the help window survives only if it leaves the
    // dialog before the dialog is destroyed.
    ASSERT_NE(help(), nullptr) << "the help went with the dialog";
    EXPECT_EQ(help(), first.data());
    EXPECT_EQ(help()->parentWidget(), &window());
    EXPECT_TRUE(help()->isVisible());
    closeHelp();
    // The window is its parent and would delete it later; deleting it here ends it with the test's
    // use, and an early exit by an assertion leaves it to the parent.
    delete toolbarMenu;
}

// The save dialogs, both kinds, open the page that explains them.
TEST_F(HelpTest, F1InTheSaveDialogsOpensTheirPage)
{
    window();
    DialogFileChooser chooser;
    // Wrapping both calls as functions puts the two kinds of save dialog through the same steps
    // below.
    const std::function<void()> saves[] = {
        [&] { chooser.saveFile(&window(), "Save As", dir.path().c_str(), "Wave (*.wav)", "wav"); },
        [&] {
            chooser.saveFileAs(&window(),
                { "Save Segments", dir.path().c_str(), { "Wave (*.wav)", "AIFF (*.aif)" }, 0, "wav",
                    {} });
        },
    };
    for (const auto& save : saves) {
        QString seen;
        // Registered before save(), which blocks while its dialog is open.
        whenModal([&](QDialog& dialog) {
            pressKey(Qt::Key_F1);
            // Without a help window the string stays empty and the dialog is still rejected, so a
            // failure shows up in the comparison below and does not leave save() waiting.
            if (help()) {
                seen = shown();
                help()->close();
            }
            dialog.reject();
        });
        save();
        EXPECT_EQ(seen, "dialogs.html#save-dialogs");
    }
}

} // namespace sw
