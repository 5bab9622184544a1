// Figure: everything the creature generator draws one animation from. The parts of a rig (the
// creature's skeleton of pictures: body, head, ears, eyes ... each hanging from a parent), as a
// kind places them, plus the parts a motion template adds (hearts, sparkles, sweat drops), and the
// template's channels that move them frame by frame. Views ("front", "back") say in which order
// the parts are drawn, which ones show and which pictures they swap for. Positions are creature
// points with the feet at (0, 0), y downwards; rotations are clockwise degrees.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/creatures/Affine.h"
#include "tools/creatures/Channel.h"

namespace creatures {

// The channels of a template that move one part (every copy of it).
struct PartChannels {
    Channel x;
    Channel y;
    Channel rotation;
    Channel scale{1.0};
    Channel scaleX{1.0};
    Channel scaleY{1.0};
    Channel opacity{1.0};
    // Distance along a copy's angle, and degrees added to that angle (copies circling a point).
    Channel radius;
    Channel angle;
    Channel tint[3] = {Channel(255.0), Channel(255.0), Channel(255.0)};
    bool tinted = false;
    TextChannel cell;
};

struct FigurePart {
    std::string name;
    // Index of the parent part, -1 for the figure's origin.
    int parent = -1;
    // The picture (a cell reference); empty for a joint that only carries others.
    std::string cell;
    // Rest position of the pivot in figure points and rest rotation.
    Point2 at;
    double rotation = 0.0;
    // The picture is drawn mirrored left to right (a right ear from the left ear's picture).
    bool mirror = false;
    // How far the template's turns turn this part: a kind's lop ears hang down and swing less,
    // and the other way.
    double swing = 1.0;

    // A part made in several copies: the copy's number, the angle its radius points along, how
    // many frames it starts late, and its own tint, scale and turn.
    int copy = 0;
    double copyAngle = 0.0;
    double copyDelay = 0.0;
    bool copyTinted = false;
    double copyTint[3] = {255.0, 255.0, 255.0};
    double copyScale = 1.0;
    double copyRotation = 0.0;

    const PartChannels* channels = nullptr;
};

struct FigureView {
    // Parts in drawing order; parts not listed are not drawn in this view.
    std::vector<int> order;
    // The picture a part takes in this view instead of its own.
    std::map<int, std::string> cells;
    // How far a part sits from its rest position in this view (the tail seen from behind).
    std::map<int, Point2> offsets;
};

class Figure {
public:
    static constexpr const char* kFrontView = "front";

    std::vector<FigurePart> parts;
    std::map<std::string, FigureView> views;
    std::map<std::string, PartChannels> channels;
    // Sheet of the plain cell names.
    std::string defaultSheet = "kind";
    // The kind's picture for the kind sheet; empty for an effect.
    std::string kindImage;
    int frames = 1;
    bool loop = true;
    TextChannel view;

    // Index of the first part of that name, -1 when there is none.
    int find(const std::string& name) const;
};

}  // namespace creatures
