// The demo's labels: the three label kinds of the engine over the play scene. A system-font label
// shows a Latin title and another a Japanese line (drawn with the CJK fallback font), a bitmap-font
// label in the font the build generates wraps and centres a sentence, and a character-map label
// over the statistics glyph strip counts the seconds the scene has run.
#pragma once

#include "engine/core/scene/GxNode.h"

namespace gx {
class GxLabelAtlas;
}  // namespace gx

namespace native {

constexpr const char* kDemoTitle = "gx labels";
constexpr const char* kDemoJapanese = "ラベルのデモ：こんにちは";
constexpr const char* kDemoSentence = "A bitmap font drawn by our own tool, wrapped and centred";
constexpr const char* kDemoBitmapFont = "fonts/dejavu-sans-24.fnt";

class DemoLabels : public gx::GxNode {
public:
    // Needs a current GL context and the director's GL view (whose statistics strip the counter
    // shows). Laid out for the 320 x 480 design area.
    static DemoLabels* create();
    bool init() override;
    // Counts the seconds.
    void update(float dt) override;

private:
    gx::GxLabelAtlas* m_counter = nullptr;
    float m_seconds = 0.0f;
};

}  // namespace native
