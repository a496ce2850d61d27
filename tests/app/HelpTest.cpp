// The manual behind Help: every topic number of a menu, dialog or window lands on a section
// that exists, every link and picture of the manual resolves, and F1, the Help buttons,
// Tips and the home page open the help window at their page.
#include "WindowFixture.h"
#include "app/HelpCommands.h"
#include "app/HelpTopics.h"
#include "app/HelpWindow.h"
#include "app/KeymapSettingsDialog.h"
#include "support/TextHelpers.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace sw {

namespace {
    namespace fs = std::filesystem;

    const fs::path kManual = SLICEWRIGHT_SOURCE_DIR "/docs/manual";

    std::set<std::string> idsOf(const std::string& html)
    {
        std::set<std::string> ids;
        static const QRegularExpression id(R"re(\bid="([^"]+)")re");
        for (auto it = id.globalMatch(QString::fromStdString(html)); it.hasNext();)
            ids.insert(it.next().captured(1).toStdString());
        return ids;
    }

    class HelpTest : public WindowFixture {
    protected:
        HelpWindow* help() { return window().help().helpWindow(); }
        // The page and section the help window shows: "tips.html#tips".
        QString shown()
        {
            const QUrl url = help()->browser()->source();
            return url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
        }
        void closeHelp()
        {
            if (help())
                help()->close();
        }
    };
} // namespace

TEST(Manual, EveryTopicNumberLandsOnASectionOfItsPage)
{
    const std::set<int> expected { 0, 2, 3, 13, 31, 32, 33, 34, 35, 36, 37, 38, 41 };
    const std::vector<int> numbers = helpTopicNumbers();
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()), expected);
    for (int n : numbers) {
        const QString target = helpTopicTarget(n);
        const fs::path page = kManual / target.section('#', 0, 0).toStdString();
        ASSERT_TRUE(fs::exists(page)) << n << ": " << page;
        const QString anchor = target.section('#', 1);
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(idsOf(test::readText(page)).count(anchor.toStdString()))
                << n << ": no id \"" << anchor.toStdString() << "\" in " << page;
        }
    }
    EXPECT_TRUE(helpTopicTarget(99).isEmpty());
}

TEST(Manual, EveryLinkAndPictureResolves)
{
    ASSERT_TRUE(fs::exists(kManual / "index.html"));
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
            if (target.startsWith("http:") || target.startsWith("https:")
                || target.startsWith("mailto:"))
                continue;
            ASSERT_FALSE(target.isEmpty()) << entry.path();
            const std::string file = target.section('#', 0, 0).toStdString();
            const std::string anchor = target.section('#', 1).toStdString();
            const fs::path resolved = file.empty() ? entry.path() : kManual / file;
            EXPECT_TRUE(fs::exists(resolved))
                << entry.path().filename() << " refers to " << target.toStdString();
            if (!anchor.empty() && fs::exists(resolved)) {
                EXPECT_TRUE(idsOf(test::readText(resolved)).count(anchor))
                    << entry.path().filename() << " refers to " << target.toStdString();
            }
            (m.captured(1) == "src" ? pictures : links)++;
        }
    }
    EXPECT_GT(pages, 8);
    EXPECT_GT(links, 50);
    EXPECT_GT(pictures, 3);
}

TEST_F(HelpTest, MenuItemsAndF1OpenTheirPages)
{
    window();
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
    fileMenu->popup(window().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fileMenu));
    QTest::keyClick(fileMenu, Qt::Key_F1);
    EXPECT_EQ(shown(), "menus.html#file-menu") << "F1 over the File menu";
    EXPECT_FALSE(fileMenu->isVisible());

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
    answer("PreferencesDialog", "cancelButton", [&](QDialog& d) {
        d.findChild<QPushButton*>("helpButton")->click();
        fromButton = shown();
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
        keymap.setHelpTopic(topic);
        QString seen;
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

} // namespace sw
