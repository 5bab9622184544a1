// GxPrettyPrinter renders a value, and containers recursively, as indented text: one line per
// element, nested containers on their own lines, one tab per level. It is a plain object made on
// the stack; a debugging aid for the engine's arrays, dictionaries and sets.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/GxDataVisitor.h"

namespace gx {

class GxPrettyPrinter : public GxDataVisitor {
public:
    // Creation
    explicit GxPrettyPrinter(int32_t indentLevel);

    // Properties
    // A negative level indents like level 0.
    void setIndentLevel(int32_t level);
    int32_t getIndentLevel() const { return m_indentLevel; }

    // Behaviour
    void visitPlainObject(const GxObject* object) override;
    void visitBool(const GxBool* value) override;
    void visitInteger(const GxInteger* value) override;
    // No boxed float class exists, so there is no value to print.
    void visitFloat(const GxFloat* value) override;
    void visitDouble(const GxDouble* value) override;
    void visitString(const GxString* value) override;
    void visitArray(const GxArray* array) override;
    void visitDictionary(const GxDictionary* dictionary) override;
    void visitSet(const GxSet* set) override;

    virtual void clearResult();
    virtual std::string resultText() const;

private:
#if defined(__GNUC__)
    void appendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
#else
    void appendFormatted(const char* format, ...);
#endif
    // Opens a container at the current level and moves one level in.
    void openContainer(const char* tag);
    // One element line: the label after the indent, then the element as printed one level in.
    void appendElement(uint32_t index, const std::string& label, const GxObject* element);
    // Moves back out one level and closes the container.
    void closeContainer(const char* tag);

    int32_t m_indentLevel = 0;
    std::string m_indent;
    std::string m_result;
};

}  // namespace gx
