// The program's entry point. Until the game and its window exist, it runs the engine's
// object model through a few frames' worth of autorelease hand-overs and reports what it did.
#include <cstdio>

#include "engine/core/GxArray.h"
#include "engine/core/GxAutoreleasePoolStack.h"
#include "engine/core/GxLog.h"

int main()
{
    using namespace gx;
    GxAutoreleasePoolStack::getInstance()->push();
    GxArray* kept = GxArray::create();
    kept->retain();
    for (int frame = 0; frame < 3; ++frame) {
        kept->append(GxArray::create());
        GxAutoreleasePoolStack::getInstance()->pop();
    }
    engineLog("engine smoke run: %u objects kept after 3 frames", kept->count());
    kept->release();
    GxAutoreleasePoolStack::destroyInstance();
    return 0;
}
