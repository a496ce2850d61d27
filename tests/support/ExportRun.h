#pragma once

#include "export/BankFileFormat.h"
#include "export/BankSaveWorker.h"
#include "export/HydrogenSaveWorker.h"
#include "export/TemplateSaveWorker.h"
#include "support/ExportFixture.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {

// The bank, kit and template commands as the window runs them, without the dialogs: each
// runs its worker to the end and keeps the boxes it showed, the files it wrote and whether
// it failed.
struct ExportRun {
    ExportBench bench;
    RecordingPrompt prompt;
    std::vector<std::string> written;
    bool failed = false;

    void saveBank(const BankFileFormat& format, const std::string& chosen)
    {
        bench.writer.setSmoothingLevel(bench.keys.effectiveSmoothingLevel());
        finish<BankSaveWorker>(bench.writer, format, prompt, chosen);
    }

    void saveKit(const std::string& kit, const std::string& song)
    {
        bench.writer.setSmoothingLevel(bench.keys.effectiveSmoothingLevel());
        finish<HydrogenSaveWorker>(bench.writer, prompt, kit, song);
    }

    void saveTemplate(const std::string& chosen, TemplateSaveWorker::Options options = {})
    {
        finish<TemplateSaveWorker>(bench.doc, bench.keys, prompt, chosen, options);
    }

private:
    template <typename W, typename... Args> void finish(Args&&... args)
    {
        bool done = false;
        W worker(bench.main, std::forward<Args>(args)..., [&done] { done = true; });
        worker.start();
        ASSERT_TRUE(bench.main.runUntil([&] { return done; }));
        written = worker.writtenFiles();
        failed = worker.failed();
    }
};

} // namespace sw::test
