// Helpers of the class-loader tests: the widget fixture (director on the headless GL context),
// a count of the log lines an action writes, sprite frames of solid colour to give the loaders'
// frame properties, and a temporary resource root for the files a test writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <png.h>

#include "engine/core/math/GxGeometry.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/WidgetTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {

// A fresh temporary resource root for the file utilities while it lives.
class ScopedResourceRoot {
public:
    ScopedResourceRoot() { GxFileUtils::destroyInstance(); }
    ~ScopedResourceRoot() { GxFileUtils::destroyInstance(); }
    ScopedResourceRoot(const ScopedResourceRoot&) = delete;
    ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;

    void write(const std::string& name, const std::string& contents) const { m_root.write(name, contents); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        m_root.write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A PNG image of one colour.
    void writePng(const std::string& name, int width, int height, const std::array<uint8_t, 4>& colour) const
    {
        PngSpec png;
        png.width = width;
        png.height = height;
        png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        for (int i = 0; i < width * height; ++i) {
            png.samples.insert(png.samples.end(), colour.begin(), colour.end());
        }
        write(name, encodePng(png));
    }
    std::string path() const { return m_root.path(); }

private:
    TemporaryDirectory m_root;
    ScopedSetting m_setting{GxFileUtilsIOS::kResourceRootSetting, m_root.path()};
};

class LoaderTest : public WidgetTest {
protected:
    // The engine log lines the action writes.
    template <class Action>
    static int logLinesOf(Action&& action)
    {
        testing::internal::CaptureStdout();
        action();
        return countLogLines(testing::internal::GetCapturedStdout());
    }

    // An autoreleased frame showing all of a texture of one colour.
    static GxSpriteFrame* solidFrame(int width, int height, Colour colour)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
        GxTexture2D* texture = textureOf(width, height, pixels);
        const GxRect whole(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
        return GxSpriteFrame::create(texture, whole);
    }
};

// A fixture with one loader and a node it made.
template <class Loader, class Node>
class OneLoaderTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        m_loader = Loader::create();
        m_node = dynamic_cast<Node*>(m_loader->loadNode(nullptr, nullptr));
        ASSERT_NE(m_node, nullptr);
    }

    Loader* m_loader = nullptr;
    Node* m_node = nullptr;
};

}  // namespace gx::test
