/*
 * Builds a shader program from source and filters every uniform upload through a hash table of the
 * bytes last sent to each location. The setters ask uniformValueChanged first and call GL only
 * when it reports a change. GL applies an upload to the program in use, so `use` must come before
 * any setter; otherwise the table records a value this program never received, and later equal
 * calls are skipped. Linking resets uniforms in GL but does not empty the table, so `link` belongs
 * before the first setter.
 */
#include "engine/render/gl/GxGLProgram.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/math/GxMatrix.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/render/gl/gxGLStateCache.h"

namespace gx {

namespace {

// The number of source strings joined into one shader, not the number of shaders.
constexpr GLsizei kStageCount = 3;
constexpr size_t kVec4Bytes = 4 * sizeof(float);
constexpr size_t kMatrix4Bytes = 16 * sizeof(float);
// rand() scaled by 2^-31 lies in [0, 1); a float cannot hold the largest such values and would
// round them to 1.
constexpr double kRandomScale = 1.0 / 2147483648.0;
const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);

float random01()
{
    // If rand() gives 2147483647, the product is about 0.9999999995, which rounds to 1 as a float
    // and is then held just below it.
    return std::min(static_cast<float>(std::rand() * kRandomScale), kLargestBelowOne);
}

const char* stageName(GLenum type)
{
    return type == GL_VERTEX_SHADER ? "vertex" : "fragment";
}

using GetParameter = void(GL_APIENTRYP)(GLuint, GLenum, GLint*);
using GetInfoLog = void(GL_APIENTRYP)(GLuint, GLsizei, GLsizei*, GLchar*);

// The compiler's or linker's log on one line.
std::string infoLog(GLuint object, GetParameter getParameter, GetInfoLog getInfoLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, so 1 means an empty log.
    if (length <= 1) {
        return "(no log)";
    }
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    getInfoLog(object, length, &written, log.data());
    // `written` excludes the terminating null, so the resize drops it. The clamp keeps an odd
    // count from the driver from growing the string.
    log.resize(static_cast<size_t>(std::clamp<GLsizei>(written, 0, length)));
    // The cast matters because isspace is undefined for negative char values. Trimming before the
    // replacement below also removes the final newline instead of turning it into a space.
    while (!log.empty() && std::isspace(static_cast<unsigned char>(log.back()))) {
        log.pop_back();
    }
    std::replace(log.begin(), log.end(), '\n', ' ');
    return log;
}

}  // namespace

GxGLProgram::~GxGLProgram()
{
    deleteStages();
    if (m_program != 0) {
        // Goes through the state cache because `use` binds through it. GL can reuse a deleted
        // name, and a cache still holding the old one could take a new program for already bound.
        glCacheDeleteProgram(m_program);
    }
    clearUniformCache();
}

bool GxGLProgram::initWithSources(const char* vertexSource, const char* fragmentSource)
{
    if (m_program != 0) {
        engineLog("GxGLProgram: program %u is already built", m_program);
        return false;
    }
    m_program = glCreateProgram();
    if (m_program == 0) {
        engineLog("GxGLProgram: GL cannot create a program (error 0x%x)", glGetError());
        return false;
    }
    // A null source skips its stage and counts as success. When the vertex stage fails, the
    // fragment stage is not tried.
    const bool compiled = (vertexSource == nullptr || compileStage(&m_vertexShader, GL_VERTEX_SHADER, vertexSource)) &&
        (fragmentSource == nullptr || compileStage(&m_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource));
    if (!compiled) {
        // Frees a vertex shader that compiled before the fragment stage failed. m_program stays
        // set, so another attempt on this object is refused; the destructor deletes the program.
        deleteStages();
        return false;
    }
    for (const GLuint shader : {m_vertexShader, m_fragmentShader}) {
        if (shader != 0) {
            glAttachShader(m_program, shader);
        }
    }
    clearUniformCache();
    return true;
}

bool GxGLProgram::compileStage(GLuint* shader, GLenum type, const char* source)
{
    if (shader == nullptr || source == nullptr) {
        return false;
    }
    *shader = glCreateShader(type);
    if (*shader == 0) {
        engineLog("GxGLProgram: GL cannot create a %s shader (error 0x%x)", stageName(type), glGetError());
        return false;
    }
    // The precision line must come first: it applies to the float types declared after it,
    // including the uniforms in the header, and fragment shaders in GLSL ES have no default float
    // precision.
    const GLchar* parts[kStageCount] = {type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kShaderHeader, source};
    glShaderSource(*shader, kStageCount, parts, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    engineLog("GxGLProgram: the %s stage does not compile: %s", stageName(type),
        infoLog(*shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    // Deleted only after its log has been read.
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

void GxGLProgram::bindAttributeLocation(const char* attributeName, GLuint index)
{
    // GL applies the binding at the next link, so a call after `link` does not move an attribute
    // of the linked program.
    glBindAttribLocation(m_program, index, attributeName);
}

bool GxGLProgram::link()
{
    if (m_program == 0) {
        engineLog("GxGLProgram: nothing to link");
        return false;
    }
    glLinkProgram(m_program);
    // Done whether or not the link succeeds. GL only marks an attached shader for deletion and
    // frees it with the program, so the linked result is unaffected.
    deleteStages();
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        engineLog("GxGLProgram: program %u does not link: %s", m_program,
            infoLog(m_program, glGetProgramiv, glGetProgramInfoLog).c_str());
        return false;
    }
    return true;
}

void GxGLProgram::lookupBuiltinUniforms()
{
    // The enum and the name table must keep the same order, since one index serves both. A uniform
    // the program does not actively use gets -1, which the setters ignore.
    for (size_t i = 0; i < kBuiltinUniformCount; ++i) {
        m_builtinUniforms[i] = glGetUniformLocation(m_program, kBuiltinUniformNames[i]);
    }
    m_usesTime = m_builtinUniforms[kUniformTime] != -1 || m_builtinUniforms[kUniformSinTime] != -1 ||
        m_builtinUniforms[kUniformCosTime] != -1;
    // The sampler upload below goes to the program in use, so this one has to be bound first.
    use();
    setUniformInt(m_builtinUniforms[kUniformSampler], 0);
}

void GxGLProgram::use()
{
    glCacheUseProgram(m_program);
}

void GxGLProgram::setUniformInt(GLint location, int value)
{
    if (uniformValueChanged(location, &value, sizeof value)) {
        glUniform1i(location, value);
    }
}

void GxGLProgram::setUniform4Floats(GLint location, float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    if (uniformValueChanged(location, values, sizeof values)) {
        glUniform4f(location, x, y, z, w);
    }
}

void GxGLProgram::setUniformVec4Array(GLint location, const float* values, unsigned count)
{
    // The null test comes first because uniformValueChanged reads the array. A count of 2 compares
    // and stores 32 bytes.
    if (values != nullptr && uniformValueChanged(location, values, count * kVec4Bytes)) {
        glUniform4fv(location, static_cast<GLsizei>(count), values);
    }
}

void GxGLProgram::setUniformMatrix4Array(GLint location, const float* matrices, unsigned count)
{
    if (matrices != nullptr && uniformValueChanged(location, matrices, count * kMatrix4Bytes)) {
        // OpenGL ES 2.0 accepts only GL_FALSE for transposing, so the matrices must already be
        // column by column.
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    }
}

// Compares bytes, not numbers, so -0.0 after 0.0 counts as a change. The new bytes are stored
// before anything is uploaded, so a caller that gets true must upload them; the same call again
// returns false.
bool GxGLProgram::uniformValueChanged(GLint location, const void* bytes, size_t size)
{
    if (location < 0) {
        return false;
    }
    const auto* data = static_cast<const unsigned char*>(bytes);
    UniformCacheEntry* entry = nullptr;
    HASH_FIND(hh, m_uniformCache, &location, sizeof location, entry);
    if (entry == nullptr) {
        entry = new UniformCacheEntry{location, std::vector<unsigned char>(data, data + size), {}};
        // The table keeps a pointer to the key, so it must point into the heap entry and not at
        // the `location` parameter, which is gone after the return.
        HASH_ADD_KEYPTR(hh, m_uniformCache, &entry->location, sizeof entry->location, entry);
        return true;
    }
    // A location keeps one size unless a caller uploads an array of another length; then the
    // stored copy takes the new size rather than being compared past its end.
    if (entry->bytes.size() == size && std::memcmp(entry->bytes.data(), data, size) == 0) {
        return false;
    }
    entry->bytes.assign(data, data + size);
    return true;
}

void GxGLProgram::setBuiltinUniforms()
{
    Mat4 projection;
    Mat4 modelView;
    Mat4 modelViewProjection;
    matrixStackGet(kMatrixModeProjection, &projection);
    matrixStackGet(kMatrixModeModelView, &modelView);
    // Projection times model-view, in that order: a vertex goes through the model-view matrix
    // first.
    mat4Multiply(&modelViewProjection, &projection, &modelView);
    setUniformMatrix4Array(m_builtinUniforms[kUniformPMatrix], projection.mat, 1);
    setUniformMatrix4Array(m_builtinUniforms[kUniformMVMatrix], modelView.mat, 1);
    setUniformMatrix4Array(m_builtinUniforms[kUniformMVPMatrix], modelViewProjection.mat, 1);

    if (m_usesTime) {
        // Seconds of frames shown so far, as the director counts them.
        const GxDirector* director = GxDirector::getInstance();
        const auto time = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        // After 600 frames at an interval of 1/60 the time is 10 seconds and the uniform holds 1,
        // 10, 20 and 40.
        setUniform4Floats(m_builtinUniforms[kUniformTime], time / 10.0f, time, time * 2.0f, time * 4.0f);
        setUniform4Floats(m_builtinUniforms[kUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f, std::sin(time));
        setUniform4Floats(m_builtinUniforms[kUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f, std::cos(time));
    }
    // A program without this uniform draws no numbers, so it does not advance the shared rand()
    // sequence.
    if (m_builtinUniforms[kUniformRandom01] != -1) {
        // Drawn in the order x, y, z, w.
        const float x = random01();
        const float y = random01();
        const float z = random01();
        const float w = random01();
        // Passed as finished values because C++ does not fix the order in which call arguments are
        // evaluated.
        setUniform4Floats(m_builtinUniforms[kUniformRandom01], x, y, z, w);
    }
}

void GxGLProgram::deleteStages()
{
    // Iterates over pointers so that the members themselves are zeroed, which makes a second call,
    // such as the destructor's after `link`, do nothing.
    for (GLuint* shader : {&m_vertexShader, &m_fragmentShader}) {
        if (*shader != 0) {
            glDeleteShader(*shader);
            *shader = 0;
        }
    }
}

void GxGLProgram::clearUniformCache()
{
    UniformCacheEntry* entry = nullptr;
    UniformCacheEntry* next = nullptr;
    // HASH_ITER fetches the next entry before the body runs, so the current one can be deleted.
    // Removing the last entry sets m_uniformCache back to null, ready for reuse.
    HASH_ITER(hh, m_uniformCache, entry, next)
    {
        HASH_DEL(m_uniformCache, entry);
        delete entry;
    }
}

}  // namespace gx
