// gx-moviegen: draws a short movie from its description with the engine itself, on the headless
// GL context, and encodes it as an MP4 file, so the game's movies are kept as readable sources
// (a description, SVG pictures, a sound recipe) and built with the game.
//
//   gx-moviegen DESCRIPTION.json PICTURES_FOLDER OUT.mp4
//
// The description's keys are listed in tools/moviegen/MovieReader.h; its pictures are PNG files
// of the pictures folder, drawn at the movie's scale; its sound track, when it names one, is a
// recipe beside it (tools/soundgen/RecipeReader.h). Every frame is drawn after the scene's
// actions have run for exactly frame / framesPerSecond seconds, so a build always draws the same
// frames. A description, picture or recipe that cannot be used stops with the file and the reason.
#include <GLES2/gl2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/director/GxFrameClock.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "tools/common/ToolFiles.h"
#include "tools/moviegen/MovieReader.h"
#include "tools/moviegen/MovieScene.h"
#include "tools/moviegen/Mp4Writer.h"
#include "tools/soundgen/RecipeReader.h"
#include "tools/soundgen/Synthesiser.h"

namespace {

using namespace gx;

// The movie's own time: set to each frame's time before the frame is drawn.
class FrameTimeClock : public GxFrameClock {
public:
    void setFrame(int frame, int framesPerSecond)
    {
        const long long micro = static_cast<long long>(frame) * 1000000LL / framesPerSecond;
        m_now.seconds = static_cast<int32_t>(micro / 1000000LL);
        m_now.microseconds = static_cast<int32_t>(micro % 1000000LL);
    }
    bool now(GxTimeRecord* out) override
    {
        *out = m_now;
        return true;
    }

private:
    GxTimeRecord m_now;
};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The sound track: the recipe synthesised, then cut or padded with silence to the movie's length.
bool soundTrack(const moviegen::MovieDescription& movie, const std::string& descriptionPath, std::vector<float>* out,
    std::string* error)
{
    if (movie.sound.empty()) {
        return true;
    }
    const std::string path = folderOf(descriptionPath) + "/" + movie.sound;
    std::string text;
    if (!gxtool::readWholeFile(path, &text)) {
        *error = "cannot read the sound recipe " + path;
        return false;
    }
    soundgen::SoundRecipe recipe;
    soundgen::RenderedSound sound;
    if (!soundgen::readRecipe(text, &recipe, error) || !soundgen::Synthesiser().render(recipe, &sound, error)) {
        *error = path + ": " + *error;
        return false;
    }
    *out = std::move(sound.samples);
    out->resize(static_cast<size_t>(movie.frameCount()) * soundgen::kSampleRate / movie.framesPerSecond, 0.0f);
    return true;
}

bool drawMovie(const moviegen::MovieDescription& movie, const std::string& pictures, moviegen::Mp4Writer* writer,
    std::string* error)
{
    GxEGLView* view = GxEGLView::getInstance();
    view->setDesignResolutionSize(
        static_cast<float>(movie.width), static_cast<float>(movie.height), kResolutionShowAll);
    GxDirector* director = GxDirector::getInstance();
    FrameTimeClock clock;
    director->setClock(&clock);
    director->setGLView(view);
    director->setContentScaleFactor(static_cast<float>(movie.scale));
    GxScene* scene = moviegen::MovieScene::create(movie, pictures, error);
    if (scene == nullptr) {
        director->setClock(nullptr);
        return false;
    }
    director->runWithScene(scene);
    const int width = movie.pixelWidth();
    const int height = movie.pixelHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    bool written = true;
    for (int frame = 0; frame < movie.frameCount() && written; ++frame) {
        clock.setFrame(frame, movie.framesPerSecond);
        director->mainLoop();
        // The surface's own framebuffer, whatever offscreen target a node left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        written = writer->writeFrame(pixels.data(), true, error);
    }
    director->setClock(nullptr);
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: gx-moviegen DESCRIPTION.json PICTURES_FOLDER OUT.mp4\n");
        return 2;
    }
    const std::string input = argv[1];
    const std::string pictures = argv[2];
    const std::string output = argv[3];
    std::string text;
    if (!gxtool::readWholeFile(input, &text)) {
        std::fprintf(stderr, "gx-moviegen: cannot read %s\n", input.c_str());
        return 1;
    }
    moviegen::MovieDescription movie;
    std::vector<float> sound;
    std::string error;
    if (!moviegen::readMovie(text, &movie, &error) || !soundTrack(movie, input, &sound, &error)) {
        std::fprintf(stderr, "gx-moviegen: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    GxHeadlessGLView surface;
    if (!surface.init(GxScreenMode{movie.pixelWidth(), movie.pixelHeight(), static_cast<float>(movie.scale)})) {
        std::fprintf(stderr, "gx-moviegen: no headless GL context to draw on\n");
        return 1;
    }
    // Written beside the target and renamed, so a failed run never leaves a half movie behind.
    const std::string part = output + ".part";
    bool made = false;
    {
        moviegen::Mp4Writer writer;
        const moviegen::VideoSettings video{movie.pixelWidth(), movie.pixelHeight(), movie.framesPerSecond};
        made = writer.open(part, video, sound, soundgen::kSampleRate, &error) &&
               drawMovie(movie, pictures, &writer, &error) && writer.finish(&error);
    }
    GxDirector* director = GxDirector::getInstance();
    director->requestShutdown();
    director->mainLoop();
    if (!made || std::rename(part.c_str(), output.c_str()) != 0) {
        std::remove(part.c_str());
        const std::string reason = made ? "cannot write " + output : error;
        std::fprintf(stderr, "gx-moviegen: %s: %s\n", input.c_str(), reason.c_str());
        return 1;
    }
    return 0;
}
