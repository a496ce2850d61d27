#pragma once

// The window playing into a JACK server (the dummy one the test script starts), with a
// JACK client of the suite that records what it plays.
#include "WindowFixture.h"
#include "audio/JackCapture.h"
#include "audio/RtAudioWaveOut.h"
#include "document/SampleDocument.h"
#include "editor/DocumentModel.h"

namespace sw {

class JackWindowFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        capture = std::make_unique<test::JackCapture>();
        if (!capture->connected())
            GTEST_SKIP() << "no JACK server is running (scripts/run-tests.sh starts one)";
        device = std::make_unique<RtAudioWaveOut>(mainThread, "jack", clientName);
        MainWindow::Services services { store, prompt, mainThread, files,
            PlatformDefaults { dir.path(), "" } };
        services.waveOut = device.get();
        mainWindow = std::make_unique<MainWindow>(services);
        mainWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
        settle();
    }
    void TearDown() override
    {
        mainWindow.reset();
        device.reset();
    }

    // Opens a stereo test signal of the given frames at the server's rate and connects the
    // recorder to the window's output.
    void openSignal(std::uint32_t frames) { openSamples(test::testSignal(frames, 2, 3)); }
    // The same with these interleaved stereo samples.
    void openSamples(std::vector<std::int16_t> samples)
    {
        const std::string path = dir.file("loop.wav");
        test::writeBytes(path,
            test::buildWav(
                { .channels = 2, .rate = capture->sampleRate(), .samples = std::move(samples) }));
        open(path);
        ASSERT_TRUE(prompt.empty()) << prompt.last().text;
        ASSERT_TRUE(QTest::qWaitFor([&] { return capture->listenTo(clientName); }, 10000));
    }

    // Waits until something sounds after the given recorded frame and then the output has
    // been silent for a fifth of a second.
    void waitUntilHeard(std::size_t since)
    {
        const std::size_t fifth = capture->sampleRate() / 5;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto left = capture->channel(0);
                const auto right = capture->channel(1);
                std::size_t last = left.size();
                while (last > since && left[last - 1] == 0 && right[last - 1] == 0)
                    --last;
                return last > since && left.size() - last >= fifth;
            },
            10000));
    }

    // Replaces the points with these byte positions.
    void setPoints(std::initializer_list<std::uint32_t> positions)
    {
        SampleDocument& doc = window().document();
        doc.points.setCount(0);
        for (std::uint32_t p : positions)
            doc.points.append(SlicePoint { p, 1000, 1, 1, 1, 0 });
        doc.points.setBoundaries(doc.dataLength());
        doc.notify(DocumentChange::Points);
        window().model().announce(DocumentChange::Points);
    }

    const std::string clientName = test::uniqueClientName("sw-window");
    std::unique_ptr<test::JackCapture> capture;
    std::unique_ptr<RtAudioWaveOut> device;
};

} // namespace sw
