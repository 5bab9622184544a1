#include "engine/extensions/loaders/GxLabelBMFontLoader.h"

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/text/GxLabelBMFont.h"

namespace gx::extension {

GxLabelBMFontLoader* GxLabelBMFontLoader::create()
{
    return gxFinishCreate(new GxLabelBMFontLoader(), true);
}

GxNode* GxLabelBMFontLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxLabelBMFont::create();
}

void GxLabelBMFontLoader::applyFontFile(GxNode* node, GxNode* parent, const char* name, const std::string& fontFile,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxLabelBMFont>(node, name, "fntFile", [&](GxLabelBMFont* label) {
        // The name comes from the scene file, so it may only name a file inside the resource
        // directories; the label opens exactly the path checked here.
        const std::string path = GxFileUtils::getInstance()->resolveDataPath(fontFile.c_str());
        if (path.empty()) {
            engineLog("scene file: bitmap font \"%s\" not found", fontFile.c_str());
            return;
        }
        label->setFntFile(path.c_str());
    });
    if (!taken) {
        GxTintedNodeLoader::applyFontFile(node, parent, name, fontFile, reader);
    }
}

void GxLabelBMFontLoader::applyText(GxNode* node, GxNode* parent, const char* name, const std::string& text,
    GxBReader* reader)
{
    const bool taken =
        takeProperty<GxLabelBMFont>(node, name, "string", [&](GxLabelBMFont* label) { label->setString(text.c_str()); });
    if (!taken) {
        GxTintedNodeLoader::applyText(node, parent, name, text, reader);
    }
}

}  // namespace gx::extension
