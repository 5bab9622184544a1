/*
 * Keeps one reference to the nested root, from setter to destructor.
 */
#include "engine/extensions/scenefile/GxBFile.h"

namespace gx::extension {

GxBFile* GxBFile::create()
{
    auto* file = new GxBFile();
    return gxFinishCreate(file, file->init());
}

GxBFile::~GxBFile()
{
    // Still null if no node was ever embedded.
    gxSafeRelease(m_embeddedNode);
}

void GxBFile::setEmbeddedNode(GxNode* node)
{
    gxReplaceRetained(&m_embeddedNode, node);
}

}  // namespace gx::extension
