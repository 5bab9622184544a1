/*
 * Calls the particle loader's apply methods directly on one emitter and reads the results back
 * through the emitter's getters, with no scene file involved. The number of log lines tells
 * whether a property was taken quietly or reported. Names the loader does not handle go on to the
 * base loader, which reports them, stores them as custom properties or applies them to the node,
 * depending on the kind. Values that cannot be used, such as a bad particle count or a null
 * texture, must leave the emitter as it was.
 */
#include "engine/extensions/loaders/GxParticleSystemQuadLoader.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>

#include "engine/core/base/GxDictionary.h"
#include "engine/render/drawing/GxParticleSystemQuad.h"
#include "tests/engine/extensions/LoaderTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBColor4Variance;
using extension::GxBFloatPair;
using extension::GxParticleSystemQuadLoader;

using GxParticleSystemQuadLoaderTest = OneLoaderTest<GxParticleSystemQuadLoader, GxParticleSystemQuad>;

// Quantities used by gravity emitters and by radius emitters are set on the same node without
// choosing a mode first, so the loader must store them whatever the mode is.
TEST_F(GxParticleSystemQuadLoaderTest, EachVariedQuantityTakesItsValueThenItsVariance)
{
    using Getter = std::function<float(GxParticleSystem*)>;
    struct Case {
        const char* name;
        Getter value;
        Getter variance;
    };
    const Case cases[] = {
        {"life", [](GxParticleSystem* s) { return s->getLife(); }, [](GxParticleSystem* s) { return s->getLifeVar(); }},
        {"startSize", [](GxParticleSystem* s) { return s->getStartSize(); },
         [](GxParticleSystem* s) { return s->getStartSizeVar(); }},
        {"endSize", [](GxParticleSystem* s) { return s->getEndSize(); },
         [](GxParticleSystem* s) { return s->getEndSizeVar(); }},
        {"startSpin", [](GxParticleSystem* s) { return s->getStartSpin(); },
         [](GxParticleSystem* s) { return s->getStartSpinVar(); }},
        {"endSpin", [](GxParticleSystem* s) { return s->getEndSpin(); },
         [](GxParticleSystem* s) { return s->getEndSpinVar(); }},
        {"angle", [](GxParticleSystem* s) { return s->getAngle(); },
         [](GxParticleSystem* s) { return s->getAngleVar(); }},
        {"speed", [](GxParticleSystem* s) { return s->getSpeed(); },
         [](GxParticleSystem* s) { return s->getSpeedVar(); }},
        {"tangentialAccel", [](GxParticleSystem* s) { return s->getTangentialAccel(); },
         [](GxParticleSystem* s) { return s->getTangentialAccelVar(); }},
        {"radialAccel", [](GxParticleSystem* s) { return s->getRadialAccel(); },
         [](GxParticleSystem* s) { return s->getRadialAccelVar(); }},
        {"startRadius", [](GxParticleSystem* s) { return s->getStartRadius(); },
         [](GxParticleSystem* s) { return s->getStartRadiusVar(); }},
        {"endRadius", [](GxParticleSystem* s) { return s->getEndRadius(); },
         [](GxParticleSystem* s) { return s->getEndRadiusVar(); }},
        {"rotatePerSecond", [](GxParticleSystem* s) { return s->getRotatePerSecond(); },
         [](GxParticleSystem* s) { return s->getRotatePerSecondVar(); }},
    };
    // Each quantity gets its own pair: "life" takes 1 and 1.5, "startSize" 2 and 2.5, up to
    // "rotatePerSecond" with 12 and 12.5. A value sent to the wrong setter, or swapped with its
    // variance, therefore fails. Halves are exact in a float, so plain equality works.
    float next = 1.0f;
    for (const Case& c : cases) {
        const GxBFloatPair pair{next, next + 0.5f};
        const int lines = logLinesOf([&] { m_loader->applyFloatVariance(m_node, nullptr, c.name, pair, nullptr); });
        EXPECT_EQ(lines, 0) << c.name;
        EXPECT_EQ(c.value(m_node), next) << c.name;
        EXPECT_EQ(c.variance(m_node), next + 0.5f) << c.name;
        next += 1.0f;
    }
    // A varied quantity the emitter does not have ends at the base, which reports it.
    EXPECT_EQ(logLinesOf([&] {
        m_loader->applyFloatVariance(m_node, nullptr, "lifespan", GxBFloatPair{1, 1}, nullptr);
    }),
        1);
}

TEST_F(GxParticleSystemQuadLoaderTest, EmitterSettingsColoursAndBlendingComeFromTheirProperties)
{
    // The first colour is the value and the second its variance. Their channels differ, so
    // swapping the two colours would show in the checks below.
    const GxBColor4Variance start{{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}};
    const GxBColor4Variance end{{0.9f, 0.8f, 0.7f, 0.6f}, {0.0f, 0.1f, 0.0f, 0.1f}};
    const int lines = logLinesOf([&] {
        // The mode is set first, and the gravity that follows must still be stored and read back
        // under mode 1.
        m_loader->applyIntegerChoice(m_node, nullptr, "emitterMode", 1, nullptr);
        m_loader->applyPoint(m_node, nullptr, "posVar", GxPoint(3.0f, 4.0f), nullptr);
        m_loader->applyPoint(m_node, nullptr, "gravity", GxPoint(0.0f, -9.0f), nullptr);
        m_loader->applyFloat(m_node, nullptr, "emissionRate", 25.0f, nullptr);
        m_loader->applyFloat(m_node, nullptr, "duration", 2.5f, nullptr);
        m_loader->applyInteger(m_node, nullptr, "totalParticles", 40, nullptr);
        m_loader->applyColor4Variance(m_node, nullptr, "startColor", start, nullptr);
        m_loader->applyColor4Variance(m_node, nullptr, "endColor", end, nullptr);
        m_loader->applyBlendFunc(m_node, nullptr, "blendFunc", gxBlendFunc{GL_SRC_ALPHA, GL_ONE}, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(m_node->getEmitterMode(), 1);
    EXPECT_EQ(m_node->getPosVar().x, 3.0f);
    EXPECT_EQ(m_node->getPosVar().y, 4.0f);
    EXPECT_EQ(m_node->getGravity().y, -9.0f);
    EXPECT_EQ(m_node->getEmissionRate(), 25.0f);
    EXPECT_EQ(m_node->getDuration(), 2.5f);
    EXPECT_EQ(m_node->getTotalParticles(), 40u);
    EXPECT_EQ(m_node->getStartColor().g, 0.2f);
    EXPECT_EQ(m_node->getStartColorVar().a, 0.8f);
    EXPECT_EQ(m_node->getEndColor().r, 0.9f);
    EXPECT_EQ(m_node->getEndColorVar().g, 0.1f);
    EXPECT_EQ(m_node->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(m_node->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    // Other float names stay the game's own properties.
    m_loader->applyFloat(m_node, nullptr, "sparkle", 3.0f, nullptr);
    // Exactly one entry means that "sparkle" was kept and that the emission rate and duration,
    // which are floats too, did not end up here as well.
    EXPECT_EQ(m_loader->customProperties()->count(), 1u);
}

// A count outside the range is neither clamped nor converted: the emitter keeps the count it had
// and one line is logged. The getter is unsigned, so a converted -1 would appear as a huge number.
TEST_F(GxParticleSystemQuadLoaderTest, ParticleCountsOutsideTheRangeAreLoggedAndKeepTheCount)
{
    const uint32_t before = m_node->getTotalParticles();
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal. The highest int shows that there is an upper
    // limit too.
    const int counts[] = {-1, -2147483647 - 1, 2147483647};
    for (const int count : counts) {
        const int lines =
            logLinesOf([&] { m_loader->applyInteger(m_node, nullptr, "totalParticles", count, nullptr); });
        EXPECT_EQ(lines, 1) << count;
        EXPECT_EQ(m_node->getTotalParticles(), before) << count;
    }
    // "tag" is still the node's.
    m_loader->applyInteger(m_node, nullptr, "tag", 12, nullptr);
    EXPECT_EQ(m_node->getTag(), 12);
}

TEST_F(GxParticleSystemQuadLoaderTest, TextureIsSetAndAMissingTextureKeepsTheCurrentOne)
{
    // Four pixels of four bytes each make the 16 bytes.
    GxTexture2D* texture = textureOf(2, 2, std::vector<uint8_t>(16, 255));
    m_loader->applyTexture(m_node, nullptr, "texture", texture, nullptr);
    EXPECT_EQ(m_node->getTexture(), texture);
    // A null texture is accepted without a log line; the next check shows that it does not clear
    // the texture already set.
    EXPECT_EQ(logLinesOf([&] { m_loader->applyTexture(m_node, nullptr, "texture", nullptr, nullptr); }), 0);
    EXPECT_EQ(m_node->getTexture(), texture);
}

}  // namespace
}  // namespace gx::test
