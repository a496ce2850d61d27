#pragma once

// The main window in a test: a memory configuration, recorded prompts, scripted file
// dialogs and a scratch folder for the files it opens.
#include "app/FileChooser.h"
#include "app/MainWindow.h"
#include "app/QtMainThread.h"
#include "document/DemoLoop.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/RecordingPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace sw {

// Answers the file dialogs from a queue; an empty queue cancels.
class ScriptedFiles final : public FileChooser {
public:
    std::deque<QString> answers;
    std::deque<int> filterAnswers;
    std::deque<bool> depthAnswers; // "as the source" chosen; else the choice as it opened
    std::vector<QString> titles;
    std::vector<QString> folders; // where each open or plain save dialog started
    std::vector<SaveRequest> requests;

    QString openFile(QWidget*, const QString& title, const QString& folder, const QString&) override
    {
        folders.push_back(folder);
        return next(title);
    }
    QString saveFile(QWidget*, const QString& title, const QString& folder, const QString&,
        const QString&) override
    {
        folders.push_back(folder);
        return next(title);
    }
    // Records the request; the type chosen is the next of filterAnswers, else the one
    // the request selects, and the bit depth likewise.
    SaveChoice saveFileAs(QWidget*, const SaveRequest& request) override
    {
        requests.push_back(request);
        SaveChoice choice { next(request.title), request.filterIndex,
            request.depth && request.depth->sourceChosen };
        if (!filterAnswers.empty()) {
            choice.filterIndex = filterAnswers.front();
            filterAnswers.pop_front();
        }
        if (!depthAnswers.empty()) {
            choice.sourceDepth = depthAnswers.front();
            depthAnswers.pop_front();
        }
        return choice;
    }

private:
    QString next(const QString& title)
    {
        titles.push_back(title);
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The file dialog on screen, or null.
inline QFileDialog* visibleFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override { store.writeString(kConfigGroup, "showopendialog", "false"); }

    MainWindow& window()
    {
        if (!mainWindow) {
            chooseUndoMode();
            mainWindow
                = std::make_unique<MainWindow>(MainWindow::Services { store, prompt, mainThread,
                    files, PlatformDefaults { dir.path(), "" }, output, false, manualFolder() });
            mainWindow->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
            settle();
        }
        return *mainWindow;
    }

    // The window starts in undoMode through its preference, as a user's window would.
    void chooseUndoMode()
    {
        if (undoMode == UndoMode::Toggle)
            store.writeString(kConfigGroup, "UndoToggles", "true");
    }

    // Waits until no load or search is running.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                return !mainWindow->loadInProgress() && !mainWindow->finderRunning()
                    && !mainWindow->document().busy && !mainWindow->document().findPending;
            },
            30000));
        QTest::qWait(20);
    }

    void open(const std::string& path)
    {
        files.answers.push_back(QString::fromStdString(path));
        trigger("file-open");
        settle();
    }

    // Answers the next modal dialog, which must be the named one: fills it, then clicks the
    // named button.
    void answer(const char* name, const char* buttonName, std::function<void(QDialog&)> fill = {})
    {
        QTimer::singleShot(50, [name, buttonName, fill] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), name);
            if (fill)
                fill(*dialog);
            QPushButton* button = dialog->findChild<QPushButton*>(buttonName);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isEnabled());
            button->click();
        });
    }

    // Runs `then` once a modal dialog is up and holds the keyboard focus, however slowly the
    // build under test shows it.
    static void whenModal(std::function<void(QDialog&)> then, int tries = 500)
    {
        QTimer::singleShot(20, [then, tries] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            if (dialog && dialog->isActiveWindow() && focus && dialog->isAncestorOf(focus))
                then(*dialog);
            else if (tries > 0)
                whenModal(then, tries - 1);
            else
                ADD_FAILURE() << "no modal dialog took the focus";
        });
    }

    // The window's undo mode, set as it is made.
    UndoMode undoMode = UndoMode::History;

    // A key pressed where the focus is, as the window system delivers it: to the window of
    // the focused control (or of the open menu), whose shortcuts look first.
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* focus = popup ? popup : QApplication::focusWidget();
        if (!focus)
            focus = QApplication::activeWindow();
        ASSERT_NE(focus, nullptr) << "no window is active";
        QTest::keyClick(focus->window()->windowHandle(), key, modifiers);
    }

    QAction* act(const char* name) { return window().findChild<QAction*>(name); }
    void trigger(const char* name) { act(name)->trigger(); }
    template <typename T> T* child(const char* name) { return window().findChild<T*>(name); }

    std::string writeWav(const char* name, std::uint16_t channels, std::uint32_t frames)
    {
        const std::string path = dir.file(name);
        test::writeBytes(path,
            test::buildWav(
                { .channels = channels, .samples = test::testSignal(frames, channels) }));
        return path;
    }

    // A stereo 24-bit WAV whose samples use all 24 bits.
    std::string write24(const char* name, std::uint32_t frames)
    {
        test::Bytes raw;
        for (std::uint32_t i = 0; i < frames * 2; ++i) {
            const auto v = static_cast<std::int32_t>(std::lround(std::sin(i * 0.01) * 4000000.0));
            for (int b = 0; b < 3; ++b)
                raw.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
        }
        const std::string path = dir.file(name);
        test::writeBytes(path, test::buildWav({ .channels = 2, .bits = 24, .rawData = raw }));
        return path;
    }

    std::string demo(const char* name, std::uint16_t channels)
    {
        const std::string path = dir.file(name);
        writeDemoLoop(path, channels);
        return path;
    }

    // The manual of the source tree.
    static QString manualFolder() { return SLICEWRIGHT_SOURCE_DIR "/docs/manual"; }

    test::ScratchDir dir;
    // The sound output of the window; without one it plays on its silent stand-in.
    WaveOutDevice* output = nullptr;
    MemoryConfigStore store;
    RecordingPrompt prompt;
    QtMainThread mainThread;
    ScriptedFiles files;
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace sw
