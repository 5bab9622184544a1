// GxBFile: the node that stands for a nested scene file while the document around it is read.
// Its loader reads the nested file into the embedded node; the scene-file reader then moves the
// file node's position, rotation, scale, tag and animations onto that root and puts the root in
// the file node's place, so no GxBFile stays in a loaded tree.
#pragma once

#include "engine/core/scene/GxNode.h"

namespace gx::extension {

class GxBFile : public GxNode {
public:
    // Creation
    static GxBFile* create();
    ~GxBFile() override;

    // Properties
    // The root of the nested file, retained; null until the nested file is read.
    GxNode* embeddedNode() const { return m_embeddedNode; }
    void setEmbeddedNode(GxNode* node);

private:
    GxNode* m_embeddedNode = nullptr;
};

}  // namespace gx::extension
