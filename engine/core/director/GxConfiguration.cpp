/*
 * Keeps one lazily made object whose GL limits and flags live twice: in fields for quick access
 * and in the settings dictionary under "gl." keys. init fills in the engine's own keys, and
 * gatherGLInfo adds the rest once a context is current. The typed readers look a key up and test
 * the type of the stored object, falling back to the caller's default.
 */
#include "engine/core/director/GxConfiguration.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/core/base/GxBool.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxDouble.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxString.h"

namespace gx {

namespace {

constexpr const char* kEngineVersion = "2.1.5";
// GL_MAX_SAMPLES_APPLE; the same value names the limit in the other multisample extensions.
constexpr GLenum kMaxSamplesQuery = 0x8D57;

GxConfiguration* s_instance = nullptr;

// An enum the implementation does not know reads as 0 and leaves no GL error behind.
int32_t queryInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    if (glGetError() != GL_NO_ERROR) {
        return 0;
    }
    return value;
}

// The empty text when GL has no answer (no current context).
const char* glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

}  // namespace

GxConfiguration* GxConfiguration::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxConfiguration();
        s_instance->init();
    }
    return s_instance;
}

void GxConfiguration::destroyInstance()
{
    // The static pointer is cleared before the release, so code run by the destructor cannot reach
    // the dying object. A later getInstance builds a new one, whose GL values have to be probed
    // again.
    GxConfiguration* instance = s_instance;
    s_instance = nullptr;
    gxSafeRelease(instance);
}

GxConfiguration::~GxConfiguration()
{
    gxSafeRelease(m_settings);
}

const char* GxConfiguration::getEngineVersion()
{
    return kEngineVersion;
}

bool GxConfiguration::init()
{
    // A repeated init drops the former dictionary, and with it every "gl." key gathered so far.
    gxSafeRelease(m_settings);
    m_settings = GxDictionary::create();
    // This reference is what keeps the dictionary; the destructor or the next init gives it back.
    m_settings->retain();
    m_settings->put(GxString::create(kEngineVersion), "gx.version");
    m_settings->put(GxBool::create(false), "gx.compiled_with_profiler");
    m_settings->put(GxBool::create(true), "gx.compiled_with_gl_state_cache");
    return true;
}

void GxConfiguration::putFlag(bool value, const char* key)
{
    m_settings->put(GxBool::create(value), key);
}

void GxConfiguration::putLimit(int32_t value, const char* key)
{
    m_settings->put(GxInteger::create(value), key);
}

void GxConfiguration::gatherGLInfo()
{
    m_settings->put(GxString::create(glText(GL_VENDOR)), "gl.vendor");
    m_settings->put(GxString::create(glText(GL_RENDERER)), "gl.renderer");
    m_settings->put(GxString::create(glText(GL_VERSION)), "gl.version");

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Set together with the copied text and before the flags below, because hasGLExtension reads
    // both. A null answer has to be caught here, since a std::string cannot be built from a null
    // pointer.
    m_hasGLExtensions = extensions != nullptr;
    m_glExtensions = extensions != nullptr ? extensions : "";

    m_maxTextureSize = queryInteger(GL_MAX_TEXTURE_SIZE);
    putLimit(m_maxTextureSize, "gl.max_texture_size");
    m_maxTextureUnits = queryInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    putLimit(m_maxTextureUnits, "gl.max_texture_units");
    m_maxSamplesAllowed = queryInteger(kMaxSamplesQuery);
    putLimit(m_maxSamplesAllowed, "gl.max_samples_allowed");

    m_supportsPVRTC = hasGLExtension("GL_IMG_texture_compression_pvrtc");
    putFlag(m_supportsPVRTC, "gl.supports_PVRTC");
    // Set without a query: this flag does not depend on the extension string.
    m_supportsNPOT = true;
    putFlag(m_supportsNPOT, "gl.supports_NPOT");
    // Mesa and most desktop drivers name the same capability with the EXT prefix.
    m_supportsBGRA8888 =
        hasGLExtension("GL_IMG_texture_format_BGRA888") || hasGLExtension("GL_EXT_texture_format_BGRA8888");
    putFlag(m_supportsBGRA8888, "gl.supports_BGRA8888");
    m_supportsDiscardFramebuffer = hasGLExtension("GL_EXT_discard_framebuffer");
    putFlag(m_supportsDiscardFramebuffer, "gl.supports_discard_framebuffer");
    // No vendor prefix is given, so the substring search accepts both GL_OES_vertex_array_object
    // and GL_APPLE_vertex_array_object.
    m_supportsVertexArrayObjects = hasGLExtension("vertex_array_object");
    putFlag(m_supportsVertexArrayObjects, "gl.supports_vertex_array_object");
}

int32_t GxConfiguration::getMaxTextureSize() const
{
    // A failed query leaves 0 in the field, so the next call asks GL again; a positive answer is
    // kept. The field is mutable for this.
    if (m_maxTextureSize <= 0) {
        m_maxTextureSize = queryInteger(GL_MAX_TEXTURE_SIZE);
    }
    return m_maxTextureSize;
}

bool GxConfiguration::hasGLExtension(const char* name) const
{
    if (!m_hasGLExtensions || name == nullptr) {
        return false;
    }
    return std::strstr(m_glExtensions.c_str(), name) != nullptr;
}

const char* GxConfiguration::getString(const std::string& key, const char* defaultValue) const
{
    // The cast gives null both for a missing key and for a value of another type, so one test
    // covers the two cases.
    const auto* text = dynamic_cast<const GxString*>(m_settings->lookup(key));
    return text != nullptr ? text->text() : defaultValue;
}

bool GxConfiguration::getBool(const std::string& key, bool defaultValue) const
{
    GxObject* value = m_settings->lookup(key);
    if (const auto* flag = dynamic_cast<const GxBool*>(value)) {
        return flag->getValue();
    }
    if (const auto* text = dynamic_cast<const GxString*>(value)) {
        return text->toBool();
    }
    return defaultValue;
}

double GxConfiguration::getNumber(const std::string& key, double defaultValue) const
{
    GxObject* value = m_settings->lookup(key);
    if (const auto* number = dynamic_cast<const GxDouble*>(value)) {
        return number->getValue();
    }
    // Limits written by putLimit are integers, so getNumber on "gl.max_texture_size" is answered
    // here.
    if (const auto* integer = dynamic_cast<const GxInteger*>(value)) {
        return integer->getValue();
    }
    if (const auto* text = dynamic_cast<const GxString*>(value)) {
        return text->toDouble();
    }
    return defaultValue;
}

}  // namespace gx
