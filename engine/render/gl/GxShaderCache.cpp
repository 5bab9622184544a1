#include "engine/render/gl/GxShaderCache.h"

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxQuadBatcher.h"
#include "engine/render/gl/gxBuiltinShaders.h"

namespace gx {

namespace {

GxShaderCache* s_instance = nullptr;

}  // namespace

GxShaderCache* GxShaderCache::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxShaderCache();
        s_instance->init();
    }
    return s_instance;
}

void GxShaderCache::destroyInstance()
{
    // The quad batcher knows the plain program by its address and holds draws with the programs.
    GxQuadBatcher::destroyInstance();
    gxSafeRelease(s_instance);
    s_instance = nullptr;
}

GxShaderCache::~GxShaderCache()
{
    gxSafeRelease(m_programs);
}

bool GxShaderCache::init()
{
    m_programs = new GxDictionary();
    loadDefaultShaders();
    return true;
}

void GxShaderCache::loadDefaultShaders()
{
    for (int type = 0; type < kTypeCount; ++type) {
        auto* program = new GxGLProgram();
        if (loadDefaultShader(program, type)) {
            m_programs->put(program, builtinShader(type).key);
        }
        program->release();
    }
}

bool GxShaderCache::loadDefaultShader(GxGLProgram* program, int type)
{
    if (program == nullptr || type < 0 || type >= kTypeCount) {
        engineLog("GxShaderCache: no built-in program of type %d", type);
        return false;
    }
    const BuiltinShader& shader = builtinShader(type);
    if (!program->initWithSources(shader.vertexSource, shader.fragmentSource)) {
        engineLog("GxShaderCache: left out \"%s\"", shader.key);
        return false;
    }
    for (int i = 0; i < shader.attributeCount; ++i) {
        program->bindAttributeLocation(shader.attributes[i].name, shader.attributes[i].index);
    }
    if (!program->link()) {
        engineLog("GxShaderCache: left out \"%s\"", shader.key);
        return false;
    }
    program->lookupBuiltinUniforms();
    return true;
}

GxGLProgram* GxShaderCache::findProgram(const std::string& key) const
{
    return m_programs != nullptr ? dynamic_cast<GxGLProgram*>(m_programs->lookup(key)) : nullptr;
}

}  // namespace gx
