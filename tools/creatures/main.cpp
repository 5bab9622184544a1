// gx-creaturegen: the creature generator. It turns the readable sources of the creatures (the
// sheet layout, the rig, a kind and a motion template) into the JSON descriptions gx-fabagen
// writes ".faba" animations from, and paints a kind's still pictures.
//
//   gx-creaturegen motion LAYOUT RIG KIND TEMPLATE OUT.json     a kind's motion
//   gx-creaturegen effect LAYOUT TEMPLATE OUT.json              an effect (no kind)
//   gx-creaturegen still LAYOUT RIG KIND TEMPLATE SHEETS ZOOM OUT.png [--secret]
//       frame 0 of the template as the kind's thumbnail, or with --secret as its silhouette,
//       painted from the parts sheets rendered at ZOOM in the folder SHEETS
//   gx-creaturegen atlas LAYOUT SHEETS ZOOM OUT.png
//       the layout's atlas, from the sheets rendered at ZOOM in the folder SHEETS
//
// The formats are described in LAYOUT's SheetLayout.h, FigureReader.h and StillPainter.h.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/common/JsonChecker.h"
#include "tools/common/PngFile.h"
#include "tools/common/ToolFiles.h"
#include "tools/creatures/FabaDescription.h"
#include "tools/creatures/Figure.h"
#include "tools/creatures/FigureReader.h"
#include "tools/creatures/Poser.h"
#include "tools/creatures/SheetAtlas.h"
#include "tools/creatures/SheetLayout.h"
#include "tools/creatures/StillPainter.h"

namespace {

using namespace creatures;

constexpr const char* kProgram = "gx-creaturegen";

int usage()
{
    std::fprintf(stderr,
        "usage: %s motion LAYOUT RIG KIND TEMPLATE OUT.json\n"
        "       %s effect LAYOUT TEMPLATE OUT.json\n"
        "       %s still LAYOUT RIG KIND TEMPLATE SHEETS ZOOM OUT.png [--secret]\n"
        "       %s atlas LAYOUT SHEETS ZOOM OUT.png\n",
        kProgram, kProgram, kProgram, kProgram);
    return 2;
}

bool refuse(const std::string& path, const std::string& error)
{
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), error.c_str());
    return false;
}

bool readJson(const std::string& path, picojson::value* root)
{
    std::string text;
    std::string error;
    if (!gxtool::readWholeFile(path, &text)) {
        return refuse(path, "cannot be read");
    }
    return gxtool::parseJson(text, root, &error) || refuse(path, error);
}

// The sources of one figure, read in order; the first mistake stops with its file.
class Sources {
public:
    bool readLayout(const std::string& path)
    {
        picojson::value root;
        std::string error;
        return readJson(path, &root) && (layout.read(root, &error) || refuse(path, error));
    }
    bool readRig(const std::string& path)
    {
        std::string error;
        FigureReader reader(layout, &error);
        return readJson(path, &rig) && (reader.readRig(rig, &figure) || refuse(path, error));
    }
    bool readKind(const std::string& path)
    {
        picojson::value root;
        std::string error;
        FigureReader reader(layout, &error);
        return readJson(path, &root) && (reader.readKind(root, &figure) || refuse(path, error));
    }
    bool readTemplate(const std::string& path)
    {
        picojson::value root;
        std::string error;
        FigureReader reader(layout, &error);
        return readJson(path, &root) && (reader.readTemplate(root, &figure) || refuse(path, error)) &&
               (reader.check(figure) || refuse(path, error));
    }

    SheetLayout layout;
    picojson::value rig;
    Figure figure;
};

bool writeDescription(const Sources& sources, const std::string& out)
{
    const Poser poser(sources.figure, sources.layout);
    std::vector<std::vector<PlacedPart>> frames;
    for (int frame = 0; frame < sources.figure.frames; ++frame) {
        frames.push_back(poser.frame(frame));
    }
    const std::string text = FabaDescription(sources.figure, sources.layout).describe(frames).serialize();
    if (!gxtool::writeWholeFile(out, std::vector<uint8_t>(text.begin(), text.end()))) {
        return refuse(out, "cannot be written");
    }
    return true;
}

int motion(char** args)
{
    Sources sources;
    const bool made = sources.readLayout(args[0]) && sources.readRig(args[1]) && sources.readKind(args[2]) &&
                      sources.readTemplate(args[3]) && writeDescription(sources, args[4]);
    return made ? 0 : 1;
}

int effect(char** args)
{
    Sources sources;
    sources.figure.defaultSheet = "effects";
    const bool made = sources.readLayout(args[0]) && sources.readTemplate(args[1]) && writeDescription(sources, args[2]);
    return made ? 0 : 1;
}

// The sheets a still is painted from, rendered at the zoom, by sheet index: the kind's parts
// sheet and the pictures every animation lists (a still shows no others). Stills are painted
// from the sheets themselves, not the atlas, so that a kind's drawing repaints its stills only.
bool readSheets(const Sources& sources, const std::string& folder, std::vector<RgbaImage>* sheets)
{
    const SheetLayout& layout = sources.layout;
    for (int sheet = 0; sheet < layout.sheetCount(); ++sheet) {
        const bool isKind = layout.sheetName(sheet) == SheetLayout::kKindSheet;
        sheets->emplace_back();
        if (!isKind && !layout.isAlwaysListed(sheet)) {
            continue;
        }
        const std::string image = isKind ? sources.figure.kindImage : layout.sheetImage(sheet);
        RgbaImage& picture = sheets->back();
        if (!gxtool::readRgbaPng(folder + "/" + image, &picture.width, &picture.height, &picture.pixels, kProgram)) {
            return false;
        }
    }
    return true;
}

bool paintStill(const Sources& sources, const std::string& folder, double zoom, bool secret, const std::string& out)
{
    StillSettings settings;
    std::string error;
    std::vector<RgbaImage> sheets;
    if (!settings.read(sources.rig, &error)) {
        return refuse("rig", error);
    }
    if (!readSheets(sources, folder, &sheets)) {
        return false;
    }
    StillPainter painter(settings.width, settings.height, settings.origin, zoom);
    for (const PlacedPart& part : Poser(sources.figure, sources.layout).frame(0)) {
        const std::string& name = sources.figure.parts[static_cast<size_t>(part.part)].name;
        bool leftOut = false;
        for (const std::string& left : settings.leaveOut) {
            leftOut = leftOut || left == name;
        }
        if (!leftOut) {
            painter.paint(part, sheets[static_cast<size_t>(part.cell->sheet)], secret ? settings.silhouette : nullptr);
        }
    }
    if (secret) {
        PlacedPart mark;
        mark.cell = sources.layout.find(settings.markCell, sources.figure.defaultSheet);
        if (mark.cell == nullptr) {
            return refuse("rig", "still, mark: no picture \"" + settings.markCell + "\"");
        }
        mark.placement.position = settings.markAt;
        mark.origin = {mark.cell->pivotX, mark.cell->pivotY};
        painter.paint(mark, sheets[static_cast<size_t>(mark.cell->sheet)], nullptr);
    }
    const RgbaImage picture = painter.result();
    return gxtool::writeRgbaPng(out, picture.width, picture.height, picture.pixels, kProgram);
}

// A zoom of the command line; false when it is not a number above 0 up to 8.
bool readZoom(const char* text, double* zoom)
{
    char* end = nullptr;
    *zoom = std::strtod(text, &end);
    return end != text && *end == '\0' && *zoom > 0.0 && *zoom <= 8.0;
}

int still(int count, char** args)
{
    const bool secret = count == 8 && std::string(args[7]) == "--secret";
    if (count == 8 && !secret) {
        return usage();
    }
    double zoom = 0.0;
    if (!readZoom(args[5], &zoom)) {
        return usage();
    }
    Sources sources;
    const bool made = sources.readLayout(args[0]) && sources.readRig(args[1]) && sources.readKind(args[2]) &&
                      sources.readTemplate(args[3]) && paintStill(sources, args[4], zoom, secret, args[6]);
    return made ? 0 : 1;
}

int atlas(char** args)
{
    double zoom = 0.0;
    if (!readZoom(args[2], &zoom)) {
        return usage();
    }
    Sources sources;
    if (!sources.readLayout(args[0])) {
        return 1;
    }
    const std::string folder = args[1];
    const PictureReader read = [&folder](const std::string& picture, RgbaImage* out) {
        return gxtool::readRgbaPng(folder + "/" + picture, &out->width, &out->height, &out->pixels, kProgram);
    };
    RgbaImage painted;
    std::string error;
    if (!paintAtlas(sources.layout, zoom, read, &painted, &error)) {
        refuse(args[0], "atlas, " + error);
        return 1;
    }
    return gxtool::writeRgbaPng(args[3], painted.width, painted.height, painted.pixels, kProgram) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    const int count = argc - 2;
    char** args = argv + 2;
    if (command == "motion" && count == 5) {
        return motion(args);
    }
    if (command == "effect" && count == 3) {
        return effect(args);
    }
    if (command == "still" && (count == 7 || count == 8)) {
        return still(count, args);
    }
    if (command == "atlas" && count == 4) {
        return atlas(args);
    }
    return usage();
}
