// NativeOverlay: where the desktop shows what a phone would lay over the game's GL view as views
// of its own (alerts, the activity indicator, the movie, ads). It is the director's overlay node:
// drawn over every scene and kept across scene changes. Views are added and removed through it;
// the node is made on first use for the director of the moment.
#pragma once

#include "engine/core/scene/GxNode.h"

class NativeOverlay {
public:
    // The overlay node of the current director, made and installed when it has none.
    static gx::GxNode* root();
    // Adds a view over the game; a larger z is drawn over a smaller one.
    static void addView(gx::GxNode* view, int z);
    // True when the node is one of the overlay's views.
    static bool contains(const gx::GxNode* view);
};
