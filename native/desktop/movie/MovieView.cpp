/*
 * Drives one movie from the overlay: creation starts a decoder, and update() polls it every frame
 * until it is ready or has failed. When ready, begin() builds the texture, backdrop and sprite,
 * starts the sound and fires the began event; later ticks advance m_time and upload whichever
 * frame is due. end() only marks the end and tells the owner, while stop() releases everything and
 * leaves the overlay. The state moves from waiting to playing to ended, or straight to ended on
 * failure, and is set before the matching event fires.
 */
#include "native/desktop/movie/MovieView.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/audio/MixerAudioEngine.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "native/desktop/movie/MovieDecoder.h"
#include "native/views/NativeOverlay.h"

using gxaudio::MixerAudioEngine;

namespace {

constexpr gx::gxColor4B kBackColour = {0, 0, 0, 255};

int s_liveViews = 0;

// The sound device's format when the game's audio is open; none otherwise (the movie is silent).
MovieDecoder::SoundFormat soundFormat()
{
    MovieDecoder::SoundFormat format;
    const MixerAudioEngine* audio = MixerAudioEngine::existing();
    // A device that gives no format falls back to a fresh value with rate 0, so nothing half
    // filled in reaches the decoder.
    if (audio == nullptr || !audio->outputFormat(&format.rate, &format.channels)) {
        return {};
    }
    return format;
}

void call(const MovieView::Event& event)
{
    if (event) {
        event();
    }
}

}  // namespace

MovieView::MovieView(std::string path, Event began, Event ended)
    : m_path(std::move(path))
    , m_began(std::move(began))
    , m_ended(std::move(ended))
{
    ++s_liveViews;
}

MovieView::~MovieView()
{
    stopSound();
    --s_liveViews;
}

int MovieView::liveViews()
{
    return s_liveViews;
}

MovieView* MovieView::create(const std::string& path, Event began, Event ended)
{
    auto* view = new MovieView(path, std::move(began), std::move(ended));
    // build() runs only after init() succeeds, and the view joins the overlay only once both have.
    if (!gx::gxFinishCreate(view, view->init() && view->build())) {
        return nullptr;
    }
    NativeOverlay::addView(view, kOverlayZ);
    return view;
}

bool MovieView::build()
{
    setVisible(false);
    // Over the whole game from the start: nothing under the movie takes a touch, also while the
    // file opens and in the strip it leaves free (the draw is paid when it begins).
    setTouchEnabled(true);
    m_decoder = std::make_unique<MovieDecoder>(m_path, soundFormat());
    scheduleUpdate();
    return true;
}

gx::GxRect MovieView::movieArea()
{
    const gx::GxSize window = gx::GxDirector::getInstance()->getWinSize();
    // A window 480 points high leaves 430 for the movie; one lower than the strip gives height 0,
    // not a negative one.
    return gx::GxRect(0.0f, kBannerHeight, window.width, std::max(window.height - kBannerHeight, 0.0f));
}

gx::GxRect MovieView::frameRect() const
{
    if (m_picture == nullptr) {
        return gx::GxRect();
    }
    const gx::GxSize size = m_picture->getContentSize();
    const float width = size.width * m_picture->getScaleX();
    const float height = size.height * m_picture->getScaleY();
    const gx::GxPoint centre = m_picture->getPosition();
    return gx::GxRect(centre.x - width / 2, centre.y - height / 2, width, height);
}

void MovieView::stop()
{
    // The events go first, so nothing further down can call back into the owner.
    m_began = nullptr;
    m_ended = nullptr;
    m_state = State::kEnded;
    unscheduleUpdate();
    setTouchEnabled(false);
    stopSound();
    m_decoder.reset();
    removeAllChildren();
    m_picture = nullptr;
    m_texture = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(m_pixels);
    // Comes last because the parent may hold the final reference, and members must not be touched
    // after that.
    removeFromParent();
}

void MovieView::update(float dt)
{
    if (m_state == State::kEnded || m_decoder == nullptr) {
        return;
    }
    // The owner may remove this view from inside an event.
    retain();
    if (m_state == State::kWaiting) {
        const MovieDecoder::State decoding = m_decoder->state();
        if (decoding == MovieDecoder::State::kReady) {
            begin();
        } else if (decoding == MovieDecoder::State::kFailed) {
            gx::engineLog("movie: %s cannot be played: it %s", m_path.c_str(), m_decoder->problem().c_str());
            end();
        }
    } else {
        // The first tick after the start measures the time before it, which the movie did not play.
        m_time += m_firstTick ? 0.0 : static_cast<double>(dt);
        m_firstTick = false;
        if (m_decoder->takeFrame(m_time, &m_pixels)) {
            showFrames(m_pixels);
        }
        // Taking the last frame is not the end, as it must stay up for its own duration. With two
        // frames at 30 per second, the second is taken at about 0.033 s, but the movie ends at
        // about 0.067 s.
        if (m_decoder->exhausted() && m_time >= m_decoder->endTime()) {
            const std::string problem = m_decoder->problem();
            if (!problem.empty()) {
                gx::engineLog("movie: %s ends early: it %s", m_path.c_str(), problem.c_str());
            }
            end();
        }
    }
    release();
}

void MovieView::begin()
{
    const int width = m_decoder->width();
    const int height = m_decoder->height();
    auto* texture = new gx::GxTexture2D();
    const bool made = texture->initWithData(nullptr, gx::kGxTexturePixelFormatRGBA8888, static_cast<uint32_t>(width),
        static_cast<uint32_t>(height), gx::GxSize(static_cast<float>(width), static_cast<float>(height)));
    // m_texture takes its own reference before the one from new is given up; the other order would
    // free the texture.
    m_texture = texture;
    texture->release();
    if (!made) {
        gx::engineLog("movie: %s cannot be played: no texture of %dx%d", m_path.c_str(), width, height);
        end();
        return;
    }
    const gx::GxRect area = movieArea();
    gx::GxLayerColor* back = gx::GxLayerColor::createWithColor(kBackColour);
    back->setContentSize(area.size);
    back->setPosition(area.origin);
    addChild(back);
    m_picture = gx::GxSprite::createWithTexture(texture);
    const gx::GxSize size = m_picture->getContentSize();
    // The smaller ratio fits the whole picture. For a 320x430 area and a 640x480 picture the
    // ratios are 0.5 and about 0.9, so it is drawn 320x240, centred at (160, 265) above the strip.
    m_picture->setScale(std::min(area.size.width / size.width, area.size.height / size.height));
    m_picture->setPosition(
        gx::GxPoint(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2));
    addChild(m_picture);
    // The texture was created without pixels, so the first frame is uploaded before the view
    // becomes visible.
    if (m_decoder->takeFrame(0.0, &m_pixels)) {
        showFrames(m_pixels);
    }
    std::vector<int16_t> sound = m_decoder->takeSound();
    MixerAudioEngine* audio = MixerAudioEngine::existing();
    if (!sound.empty() && audio != nullptr) {
        m_sound = audio->playSamples(std::move(sound));
    }
    setVisible(true);
    m_state = State::kPlaying;
    call(m_began);
}

void MovieView::showFrames(const std::vector<uint8_t>& pixels)
{
    gx::glCacheBindTexture2D(m_texture->getGLName());
    // RGBA rows are width x 4 bytes, always a multiple of 4, so the tightly packed rows are read
    // without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(m_decoder->width()),
        static_cast<GLsizei>(m_decoder->height()), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void MovieView::end()
{
    // The decoder, the sound and the last picture are kept until stop() or destruction.
    m_state = State::kEnded;
    unscheduleUpdate();
    call(m_ended);
}

void MovieView::stopSound()
{
    MixerAudioEngine* audio = MixerAudioEngine::existing();
    if (m_sound != 0 && audio != nullptr) {
        audio->stopSamples(m_sound);
    }
    // Clearing the id makes a second call harmless, as when the destructor runs after stop().
    m_sound = 0;
}

bool MovieView::touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    return m_state != State::kEnded;
}

void MovieView::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
