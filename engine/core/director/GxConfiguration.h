// GxConfiguration: the process-wide record of what the GL implementation can do and the engine's
// settings dictionary. The director reads its start-up defaults here and asks it to probe the
// GL limits once a GL view is set; textures ask for the maximum size and the supported formats.
// Nothing loads settings from a file: every key the engine does not write falls back to the
// caller's default.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxDictionary;

class GxConfiguration : public GxObject {
public:
    // Creation
    static GxConfiguration* getInstance();
    static void destroyInstance();
    ~GxConfiguration() override;
    // Makes the settings and writes the engine's own "gx." keys.
    bool init();

    static const char* getEngineVersion();

    // Probes the current GL context: version strings, limits and extension flags, into the fields
    // and the settings. Calling it again overwrites them.
    void gatherGLInfo();

    // GL capabilities; zero or false before gatherGLInfo.
    // The other limits and flags are in the settings under their "gl." keys.
    // Textures can be made before the director probes the context (a context but no GL view yet),
    // so an unprobed maximum size is read from the current context; 0 means no context answered.
    int32_t getMaxTextureSize() const;
    bool supportsNPOT() const { return m_supportsNPOT; }
    bool supportsPVRTC() const { return m_supportsPVRTC; }
    bool supportsBGRA8888() const { return m_supportsBGRA8888; }
    // A plain substring search of the extension string, so a prefix of a longer name matches too.
    // False before gatherGLInfo.
    bool hasGLExtension(const char* name) const;

    // Settings. A missing key, or a value of a type the reader does not accept, gives the default.
    // A GxString's text.
    const char* getString(const std::string& key, const char* defaultValue) const;
    // A GxBool, else a GxString read as a bool.
    bool getBool(const std::string& key, bool defaultValue) const;
    // A GxDouble, else a GxInteger, else a GxString read as a number.
    double getNumber(const std::string& key, double defaultValue) const;
    GxDictionary* getSettings() const { return m_settings; }

private:
    GxConfiguration() = default;
    void putFlag(bool value, const char* key);
    void putLimit(int32_t value, const char* key);

    mutable int32_t m_maxTextureSize = 0;
    bool m_supportsPVRTC = false;
    bool m_supportsNPOT = false;
    bool m_supportsBGRA8888 = false;
    bool m_supportsDiscardFramebuffer = false;
    bool m_supportsVertexArrayObjects = false;
    int32_t m_maxSamplesAllowed = 0;
    int32_t m_maxTextureUnits = 0;
    // A copy, so it stays valid whatever becomes of the context it was read from.
    std::string m_glExtensions;
    bool m_hasGLExtensions = false;
    GxDictionary* m_settings = nullptr;
};

}  // namespace gx
