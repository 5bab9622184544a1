// GxNodeLoaderListener: told by the scene-file reader when a node and all its children are read.
// A node class may implement it for itself, or a reader may be given one for every node.
#pragma once

namespace gx {
class GxNode;
}

namespace gx::extension {

class GxNodeLoader;

class GxNodeLoaderListener {
public:
    virtual ~GxNodeLoaderListener() = default;

    virtual void onLoadFinished(GxNode* node, GxNodeLoader* loader) = 0;
};

}  // namespace gx::extension
