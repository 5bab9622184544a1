// Helpers shared by the engine tests: a fixture that owns the autorelease pool stack for one
// test, an object that records its own destruction, an object that can be copied, and counts of a
// text in captured output and of engine log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/base/GxObject.h"

namespace gx::test {

// How often the part occurs in the text, overlapping occurrences each counted.
inline int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The engine log lines ("gx: ...") in captured standard output.
inline int countLogLines(const std::string& output)
{
    return countOf(output, "gx: ");
}

// Pushes the first pool like the director does and tears the stack down afterwards, so the
// leak checker of the sanitizer build sees every object the test forgot.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { GxAutoreleasePoolStack::getInstance()->push(); }
    void TearDown() override { GxAutoreleasePoolStack::destroyInstance(); }
    static void endFrame() { GxAutoreleasePoolStack::getInstance()->pop(); }

    // Outlives the pool stack, so probes still pending at the end of a test can log into it.
    std::vector<std::string> destroyed;
};

// Appends its name to a shared log when destroyed.
class ProbeObject : public GxObject {
public:
    ProbeObject(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    ~ProbeObject() override
    {
        if (m_log != nullptr) {
            m_log->push_back(m_name);
        }
    }
    static ProbeObject* create(std::string name, std::vector<std::string>* log)
    {
        auto* probe = new ProbeObject(std::move(name), log);
        probe->autorelease();
        return probe;
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A value that can be copied, unlike plain objects and the boxed integers and booleans.
class CopyableObject : public GxObject {
public:
    explicit CopyableObject(int value)
        : m_value(value)
    {
    }
    GxObject* makeCopy(GxCopyZone* /*zone*/) override { return new CopyableObject(m_value); }
    int m_value;
};

}  // namespace gx::test
