// The process-wide cell that holds the installed script engine. Objects, nodes and actions ask it
// before every script hook; the program never installs an engine, so the cell stays empty.
#pragma once

#include "engine/core/scene/GxScriptEngine.h"

namespace gx {

class GxScriptEngineRegistry {
public:
    static GxScriptEngineRegistry* getInstance();

    // The installed engine, or null (always null in the program).
    GxScriptEngine* getScriptEngine() const { return m_engine; }
    // Not owned; null uninstalls.
    void setScriptEngine(GxScriptEngine* engine) { m_engine = engine; }

private:
    GxScriptEngineRegistry() = default;

    GxScriptEngine* m_engine = nullptr;
};

// The installed engine, or null.
GxScriptEngine* installedScriptEngine();

}  // namespace gx
