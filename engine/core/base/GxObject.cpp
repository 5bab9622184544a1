#include "engine/core/base/GxObject.h"

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/base/GxDataVisitor.h"
#include "engine/core/scene/GxScriptEngineRegistry.h"

namespace gx {

namespace {
// Never reset and never reused: the first object of the process gets 1.
uint32_t s_lastObjectId = 0;
// Objects made and not yet destroyed.
uint32_t s_liveObjects = 0;
}  // namespace

uint32_t GxObject::getLiveObjectCount()
{
    return s_liveObjects;
}

GxObject::GxObject()
    : m_objectId(++s_lastObjectId)
{
    ++s_liveObjects;
}

GxObject::~GxObject()
{
    --s_liveObjects;
    // Entries still pending would be released by the next drain after this object is gone.
    if (m_autoreleaseCount != 0) {
        GxAutoreleasePoolStack::getInstance()->removeObject(this);
    }
    GxScriptEngine* engine = installedScriptEngine();
    if (engine != nullptr && (m_scriptObjectId != 0 || engine->getScriptKind() == kScriptKindObjects)) {
        engine->releaseScriptObject(this);
    }
}

GxObject* GxObject::makeCopy(GxCopyZone* /*zone*/)
{
    return nullptr;
}

bool GxObject::equals(const GxObject* other) const
{
    return other == this;
}

void GxObject::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitPlainObject(this);
}

void GxObject::update(float /*dt*/)
{
}

void GxObject::retain()
{
    ++m_referenceCount;
}

void GxObject::release()
{
    --m_referenceCount;
    if (m_referenceCount == 0) {
        delete this;
    }
}

GxObject* GxObject::autorelease()
{
    GxAutoreleasePoolStack::getInstance()->addObject(this);
    return this;
}

GxObject* GxObject::copy()
{
    return makeCopy(nullptr);
}

}  // namespace gx
