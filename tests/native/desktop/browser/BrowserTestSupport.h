// A browser whose launcher is a recorder, over a resource root of the test's own: what the browser
// would have opened is read back from the recorder instead of starting a helper program.
#pragma once

#include <memory>

#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/BrowserRecorder.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace desktop::test {

class RecordingBrowserTest : public gx::test::FileUtilsTest {
protected:
    void SetUp() override
    {
        FileUtilsTest::SetUp();
        auto recorder = std::make_unique<BrowserRecorder>();
        browser = recorder.get();
        Browser::setLauncher(std::move(recorder));
    }
    void TearDown() override
    {
        Browser::setLauncher(nullptr);
        FileUtilsTest::TearDown();
    }

    BrowserRecorder* browser = nullptr;
};

}  // namespace desktop::test
