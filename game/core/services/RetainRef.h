// The game keeps every node it holds in a RetainRef. The template lives with the engine's object
// model, because the engine's frame-animation player keeps its image list in one too; game code
// includes it from here.
#pragma once

#include "engine/core/base/RetainRef.h"
