// A visitor over the engine's value and container classes. Each of them dispatches to its own
// visit operation from acceptDataVisitor; GxPrettyPrinter is the visitor that renders them as text.
#pragma once

namespace gx {

class GxObject;
class GxBool;
class GxInteger;
class GxFloat;
class GxDouble;
class GxString;
class GxArray;
class GxDictionary;
class GxSet;

class GxDataVisitor {
public:
    virtual ~GxDataVisitor() = default;

    virtual void visitPlainObject(const GxObject* object) = 0;
    virtual void visitBool(const GxBool* value) = 0;
    virtual void visitInteger(const GxInteger* value) = 0;
    // No boxed float class exists; the slot is kept so a visitor covers every value kind.
    virtual void visitFloat(const GxFloat* value) = 0;
    virtual void visitDouble(const GxDouble* value) = 0;
    virtual void visitString(const GxString* value) = 0;
    virtual void visitArray(const GxArray* array) = 0;
    virtual void visitDictionary(const GxDictionary* dictionary) = 0;
    virtual void visitSet(const GxSet* set) = 0;
};

}  // namespace gx
