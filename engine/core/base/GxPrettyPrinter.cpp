/*
 * Builds the text in m_result by double dispatch: an element's acceptDataVisitor calls back the
 * visit method for its class, which appends to the result. Container visits share one frame:
 * openContainer writes the tag and moves a level in, appendElement runs once per element, and
 * closeContainer moves back out. Each element is rendered by a fresh printer started at the inner
 * level, so nesting recurses through new printers and the outer indent is never disturbed. Results
 * accumulate over successive visits until clearResult is called.
 */
#include "engine/core/base/GxPrettyPrinter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxBool.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxDouble.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxSet.h"
#include "engine/core/base/GxString.h"

namespace gx {

GxPrettyPrinter::GxPrettyPrinter(int32_t indentLevel)
{
    setIndentLevel(indentLevel);
}

void GxPrettyPrinter::setIndentLevel(int32_t level)
{
    // The level is stored unclamped and only the tabs are clamped, so the +1 and -1 of a container
    // cancel out even when the level is negative.
    m_indentLevel = level;
    m_indent.assign(static_cast<size_t>(std::max(level, 0)), '\t');
}

void GxPrettyPrinter::clearResult()
{
    m_result.clear();
}

std::string GxPrettyPrinter::resultText() const
{
    return m_result;
}

// Formats in two passes: the first only measures, the second writes into a buffer of the exact
// size. The number -42 measures 3, gets 4 bytes with the terminator, and 3 are appended. A
// formatting error (negative length) or an empty output appends nothing.
void GxPrettyPrinter::appendFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A va_list is used up by the call that reads it, so the measuring pass needs its own copy.
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        m_result.append(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

void GxPrettyPrinter::visitPlainObject(const GxObject* object)
{
    appendFormatted("%p", static_cast<const void*>(object));
}

void GxPrettyPrinter::visitBool(const GxBool* value)
{
    m_result += value->getValue() ? "true" : "false";
}

void GxPrettyPrinter::visitInteger(const GxInteger* value)
{
    appendFormatted("%d", value->getValue());
}

void GxPrettyPrinter::visitFloat(const GxFloat* /*value*/)
{
}

void GxPrettyPrinter::visitDouble(const GxDouble* value)
{
    appendFormatted("%lf", value->getValue());
}

void GxPrettyPrinter::visitString(const GxString* value)
{
    // Appended by length and not through a format, so percent signs in the text stay as they are.
    m_result.append(value->text(), value->length());
}

void GxPrettyPrinter::openContainer(const char* tag)
{
    appendFormatted("\n%s<%s>\n", m_indent.c_str(), tag);
    setIndentLevel(m_indentLevel + 1);
}

void GxPrettyPrinter::appendElement(uint32_t index, const std::string& label, const GxObject* element)
{
    if (index > 0) {
        m_result += '\n';
    }
    m_result += m_indent;
    m_result += label;
    // m_indentLevel was already raised by openContainer, so a nested container prints its tags at
    // this element's depth and its own elements one tab deeper.
    GxPrettyPrinter elementPrinter(m_indentLevel);
    element->acceptDataVisitor(elementPrinter);
    m_result += elementPrinter.m_result;
}

void GxPrettyPrinter::closeContainer(const char* tag)
{
    setIndentLevel(m_indentLevel - 1);
    appendFormatted("\n%s</%s>", m_indent.c_str(), tag);
}

void GxPrettyPrinter::visitArray(const GxArray* array)
{
    openContainer("array");
    uint32_t index = 0;
    for (const GxObject* element : *array) {
        if (element == nullptr) {
            // The listing ends at the first null entry; elements after it are not printed.
            break;
        }
        // Sixteen bytes hold the longest label: ten digits, a colon, a space and the terminator
        // make 13.
        char label[16];
        std::snprintf(label, sizeof(label), "%02u: ", index);
        appendElement(index, label, element);
        ++index;
    }
    closeContainer("array");
}

void GxPrettyPrinter::visitDictionary(const GxDictionary* dictionary)
{
    openContainer("dict");
    uint32_t index = 0;
    // Lines carry the text key whatever the key type, so integer keys print as empty texts.
    for (const GxDictionaryElement* element = dictionary->first(); element != nullptr;
         element = element->next()) {
        appendElement(index, element->textKey + ": ", element->value);
        ++index;
    }
    closeContainer("dict");
}

void GxPrettyPrinter::visitSet(const GxSet* set)
{
    openContainer("set");
    uint32_t index = 0;
    for (const GxObject* member : *set) {
        appendElement(index, "", member);
        ++index;
    }
    closeContainer("set");
    // Unlike arrays and dictionaries, a set ends its text with a line break.
    m_result += '\n';
}

}  // namespace gx
