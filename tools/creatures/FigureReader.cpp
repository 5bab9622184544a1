/*
 * Builds a Figure step by step from parsed JSON: a rig supplies parts and views, a kind adjusts
 * those parts by name, and a template appends its own parts and attaches channels. A kind
 * therefore needs the rig's parts in place, while a template can also start from an empty figure.
 * The check belongs at the end, because it resolves picture names against the sheets with the
 * default sheet, the kind and the swaps all known. Each public call runs a short-lived
 * DescriptionReader that stops at the first failure and leaves in the figure what was read until
 * then.
 */
#include "tools/creatures/FigureReader.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "tools/common/JsonChecker.h"

namespace creatures {

namespace {

// A template part's place in the drawing order.
struct Placing {
    // Wins over before when both are given. With both empty the part goes to the end of each
    // view's order.
    std::string after;
    std::string before;
};

// How the copies of a template part differ.
struct Copies {
    // Stays 1 when the template gives no "copies", so a plain part takes the same path as a copied
    // one.
    int count = 1;
    // The first copy's angle and the step to the next: {10, 30} gives 10, 40, 70.
    double angle[2] = {0.0, 0.0};
    // Frames between the starts of neighbouring copies: 4 gives delays of 0, 4, 8.
    double delay = 0.0;
    // This list and the two below may be shorter than count; templatePart then starts them again
    // from the front. An empty list leaves the copies at their defaults.
    std::vector<std::array<double, 3>> tints;
    std::vector<double> scales;
    std::vector<double> rotations;
};

// Walks one JSON document and writes into the figure as it goes. The helpers return false on bad
// input and their callers pass that straight up. An absent optional key counts as success and
// leaves the target as it was, which lets a kind override only the values it names.
class DescriptionReader : public gxtool::JsonChecker {
public:
    DescriptionReader(const SheetLayout& layout, std::string* error)
        : gxtool::JsonChecker(error)
        , m_layout(layout)
    {
    }

    bool rig(const picojson::value& root, Figure* figure);
    bool kind(const picojson::value& root, Figure* figure);
    bool motion(const picojson::value& root, Figure* figure);
    bool check(const Figure& figure);

private:
    bool point(const std::string& where, const Object& object, const char* key, Point2* out);
    bool optionalNumber(const std::string& where, const Object& object, const char* key, double* out);
    bool names(const std::string& where, const picojson::value& value, std::vector<std::string>* out);
    bool partIndex(const std::string& where, const Figure& figure, const std::string& name, int* out);
    bool part(const std::string& where, const Object& spec, const Figure& figure, FigurePart* out);
    bool view(const std::string& where, const picojson::value& value, Figure* figure, FigureView* out);
    bool copies(const std::string& where, const Object& spec, Copies* out);
    bool templatePart(const std::string& where, const picojson::value& value, Figure* figure);
    void placeInViews(Figure* figure, int first, int count, const Placing& placing);
    bool partChannels(const std::string& where, const picojson::value& value, PartChannels* out);
    bool tint(const std::string& where, const picojson::value& value, PartChannels* out);
    bool checkCell(const std::string& where, const Figure& figure, const std::string& reference, int* sheet);

    const SheetLayout& m_layout;
};

// An absent key succeeds and keeps the point already in out, so a kind's part without "at" stays
// where the rig put it. The numbers go through a local array, so a failed read does not touch out
// either.
bool DescriptionReader::point(const std::string& where, const Object& object, const char* key, Point2* out)
{
    const picojson::value* value = member(object, key);
    double values[2] = {};
    if (value == nullptr) {
        return true;
    }
    if (!numbers(where + ", " + key, *value, 2, values)) {
        return false;
    }
    *out = {values[0], values[1]};
    return true;
}

// Follows the same rule as point: no key means success and an unchanged value, such as the swing
// of 1.0 a part starts with.
bool DescriptionReader::optionalNumber(const std::string& where, const Object& object, const char* key, double* out)
{
    const picojson::value* value = member(object, key);
    return value == nullptr || number(where + ", " + key, *value, out);
}

// Appends to out without clearing it, and one entry that is not a text fails the whole list.
bool DescriptionReader::names(const std::string& where, const picojson::value& value, std::vector<std::string>* out)
{
    const Array* list = nullptr;
    if (!array(where, value, &list)) {
        return false;
    }
    for (const picojson::value& entry : *list) {
        std::string name;
        if (!text(where, entry, &name)) {
            return false;
        }
        out->push_back(name);
    }
    return true;
}

// Leaves -1 in out on failure, so callers must test the result before using it as an index. For a
// name with several copies this is the first copy.
bool DescriptionReader::partIndex(const std::string& where, const Figure& figure, const std::string& name, int* out)
{
    *out = figure.find(name);
    return *out >= 0 || fail(where, "no part \"" + name + "\"");
}

// Reads the keys that rig parts and template parts share. The new part is not in the figure yet,
// so its parent can only be a part read earlier. Parent indices are thus smaller than the child's
// own, which rules out cycles and lets parts be handled in list order.
bool DescriptionReader::part(const std::string& where, const Object& spec, const Figure& figure, FigurePart* out)
{
    const picojson::value* name = member(spec, "name");
    if (name == nullptr || !text(where + ", name", *name, &out->name) || out->name.empty()) {
        return fail(where, "a part has a \"name\"");
    }
    const std::string partWhere = where + " (" + out->name + ")";
    // Names are the only handle that views, kinds and channels have on a part, so a second part
    // may not reuse one. Copies share theirs because templatePart makes them after this test.
    if (figure.find(out->name) >= 0) {
        return fail(partWhere, "the name is taken");
    }
    if (const picojson::value* parent = member(spec, "parent")) {
        std::string parentName;
        if (!text(partWhere + ", parent", *parent, &parentName) ||
            !partIndex(partWhere + ", parent", figure, parentName, &out->parent)) {
            return false;
        }
    }
    if (const picojson::value* cell = member(spec, "cell")) {
        if (!text(partWhere + ", cell", *cell, &out->cell)) {
            return false;
        }
    }
    if (const picojson::value* mirror = member(spec, "mirror")) {
        if (!boolean(partWhere + ", mirror", *mirror, &out->mirror)) {
            return false;
        }
    }
    return point(partWhere, spec, "at", &out->at) && optionalNumber(partWhere, spec, "rotation", &out->rotation);
}

// Turns part names into indices, so the figure's part list must be complete for the names used
// here. "order" is required, while "cells" and "offsets" may be missing and then leave their maps
// empty.
bool DescriptionReader::view(const std::string& where, const picojson::value& value, Figure* figure, FigureView* out)
{
    const Object* spec = nullptr;
    if (!object(where, value, &spec) || !onlyKeys(where, *spec, {"order", "cells", "offsets"})) {
        return false;
    }
    const picojson::value* order = member(*spec, "order");
    std::vector<std::string> ordered;
    if (order == nullptr || !names(where + ", order", *order, &ordered)) {
        return fail(where, "a view has an \"order\" of part names");
    }
    for (const std::string& name : ordered) {
        int index = -1;
        if (!partIndex(where + ", order", *figure, name, &index)) {
            return false;
        }
        // The position in this list is the drawing order, and a part that is not named here is not
        // drawn in the view.
        out->order.push_back(index);
    }
    if (const picojson::value* cells = member(*spec, "cells")) {
        const Object* byPart = nullptr;
        if (!object(where + ", cells", *cells, &byPart)) {
            return false;
        }
        for (const auto& [name, cell] : *byPart) {
            int index = -1;
            // The order of the two tests matters: partIndex sets index before cells[index] creates
            // the entry, and an unknown name stops before an entry under -1 could appear.
            if (!partIndex(where + ", cells", *figure, name, &index) ||
                !text(where + ", cells, " + name, cell, &out->cells[index])) {
                return false;
            }
        }
    }
    if (const picojson::value* offsets = member(*spec, "offsets")) {
        const Object* byPart = nullptr;
        if (!object(where + ", offsets", *offsets, &byPart)) {
            return false;
        }
        for (const auto& [name, offset] : *byPart) {
            int index = -1;
            double values[2] = {};
            if (!partIndex(where + ", offsets", *figure, name, &index) ||
                !numbers(where + ", offsets, " + name, offset, 2, values)) {
                return false;
            }
            out->offsets[index] = {values[0], values[1]};
        }
    }
    return true;
}

// Fills parts first and views second, because the views refer to parts by name. "about" and
// "still" are accepted as keys but not read here.
bool DescriptionReader::rig(const picojson::value& root, Figure* figure)
{
    const Object* top = nullptr;
    if (!object("rig", root, &top) || !onlyKeys("rig", *top, {"about", "parts", "views", "still"})) {
        return false;
    }
    const picojson::value* parts = member(*top, "parts");
    const picojson::value* views = member(*top, "views");
    const Array* list = nullptr;
    const Object* byName = nullptr;
    if (parts == nullptr || views == nullptr || !array("rig, parts", *parts, &list) ||
        !object("rig, views", *views, &byName)) {
        return fail("rig", "a list \"parts\" and an object \"views\" are required");
    }
    for (size_t index = 0; index < list->size(); ++index) {
        const std::string where = "rig, part " + std::to_string(index);
        const Object* spec = nullptr;
        // A fresh part for each entry, so defaults do not leak from one part to the next; it joins
        // the figure only once it has been read in full.
        FigurePart read;
        if (!object(where, (*list)[index], &spec) ||
            !onlyKeys(where, *spec, {"name", "parent", "cell", "at", "rotation", "mirror"}) ||
            !part(where, *spec, *figure, &read)) {
            return false;
        }
        figure->parts.push_back(read);
    }
    for (const auto& [name, spec] : *byName) {
        if (!view("rig, view " + name, spec, figure, &figure->views[name])) {
            return false;
        }
    }
    // A count is used instead of views[...] because the latter would create the missing view and
    // make the test pass.
    if (figure->views.count(Figure::kFrontView) == 0) {
        return fail("rig, views", "the view \"front\" is required");
    }
    return true;
}

// Adjusts a figure that already holds the rig's parts: first rest positions and turns, then the
// drawing order, then the dropped parts. No part is added or removed, so the indices stored in the
// views and parent links stay valid.
bool DescriptionReader::kind(const picojson::value& root, Figure* figure)
{
    const Object* top = nullptr;
    if (!object("kind", root, &top) || !onlyKeys("kind", *top, {"about", "sheet", "thumbnail", "secret", "parts", "without", "drawAfter"})) {
        return false;
    }
    const picojson::value* sheet = member(*top, "sheet");
    // An empty sheet name is refused because an empty kindImage means "no kind" to checkCell and
    // FabaDescription.
    if (sheet == nullptr || !text("kind, sheet", *sheet, &figure->kindImage) || figure->kindImage.empty()) {
        return fail("kind", "the kind names its parts \"sheet\"");
    }
    if (const picojson::value* parts = member(*top, "parts")) {
        const Object* byName = nullptr;
        if (!object("kind, parts", *parts, &byName)) {
            return false;
        }
        for (const auto& [name, value] : *byName) {
            const std::string where = "kind, parts, " + name;
            const Object* spec = nullptr;
            int index = -1;
            if (!partIndex(where, *figure, name, &index) || !object(where, value, &spec) ||
                !onlyKeys(where, *spec, {"at", "rotation", "swing"})) {
                return false;
            }
            // A reference into the figure, so values are overwritten in place. Keys the kind
            // leaves out keep the rig's rest position and rotation.
            FigurePart& placed = figure->parts[static_cast<size_t>(index)];
            if (!point(where, *spec, "at", &placed.at) || !optionalNumber(where, *spec, "rotation", &placed.rotation) ||
                !optionalNumber(where, *spec, "swing", &placed.swing)) {
                return false;
            }
        }
    }
    if (const picojson::value* drawAfter = member(*top, "drawAfter")) {
        const Object* byName = nullptr;
        if (!object("kind, drawAfter", *drawAfter, &byName)) {
            return false;
        }
        // picojson keeps object keys sorted, so the moves run in alphabetical order of the moved
        // part, not in the order written. Each one works on the result of the moves before it.
        for (const auto& [name, value] : *byName) {
            std::string anchorName;
            int moved = -1;
            int anchor = -1;
            if (!text("kind, drawAfter, " + name, value, &anchorName) ||
                !partIndex("kind, drawAfter", *figure, name, &moved) ||
                !partIndex("kind, drawAfter", *figure, anchorName, &anchor)) {
                return false;
            }
            for (auto& [viewName, shown] : figure->views) {
                auto& order = shown.order;
                const auto from = std::find(order.begin(), order.end(), moved);
                // A view that lacks the moved part or its anchor keeps its order, so a move cannot
                // make a part appear in a view that leaves it out.
                if (from == order.end() || std::find(order.begin(), order.end(), anchor) == order.end()) {
                    continue;
                }
                order.erase(from);
                // Erasing shifts the entries behind it and invalidates iterators, so the anchor is
                // searched for again. With order 3, 5, 7, 9, moving 3 after 7 first gives 5, 7, 9
                // and then 5, 7, 3, 9.
                order.insert(std::find(order.begin(), order.end(), anchor) + 1, moved);
            }
        }
    }
    if (const picojson::value* without = member(*top, "without")) {
        std::vector<std::string> dropped;
        if (!names("kind, without", *without, &dropped)) {
            return false;
        }
        for (const std::string& name : dropped) {
            int index = -1;
            if (!partIndex("kind, without", *figure, name, &index)) {
                return false;
            }
            // A dropped part keeps its place as a joint, so its children still hang right.
            figure->parts[static_cast<size_t>(index)].cell.clear();
            for (auto& [viewName, shown] : figure->views) {
                // The swapped pictures have to go as well, since shownSheets collects the sheets
                // of a view's cells without asking whether the part still has a picture of its
                // own.
                shown.cells.erase(index);
            }
        }
    }
    return true;
}

// Gathers the settings only; templatePart applies them to each copy. Keys that are absent keep the
// defaults of Copies, which describe a single unchanged part.
bool DescriptionReader::copies(const std::string& where, const Object& spec, Copies* out)
{
    if (const picojson::value* count = member(spec, "copies")) {
        // The upper bound limits how many parts one template entry can add, as each copy becomes a
        // FigurePart of its own.
        if (!integerInto(where + ", copies", *count, &out->count) || out->count < 1 || out->count > 64) {
            return fail(where + ", copies", "1 to 64 copies");
        }
    }
    if (const picojson::value* angle = member(spec, "angle")) {
        if (!numbers(where + ", angle", *angle, 2, out->angle)) {
            return false;
        }
    }
    if (!optionalNumber(where, spec, "delay", &out->delay)) {
        return false;
    }
    if (const picojson::value* tints = member(spec, "tints")) {
        const Array* list = nullptr;
        if (!array(where + ", tints", *tints, &list)) {
            return false;
        }
        for (const picojson::value& entry : *list) {
            std::array<double, 3> rgb{};
            if (!numbers(where + ", tints", entry, 3, rgb.data())) {
                return false;
            }
            out->tints.push_back(rgb);
        }
    }
    // Both lists hold plain numbers, so one loop reads them. make_pair turns the two literals of
    // different length into const char*, which gives the braces a single element type.
    for (const auto& [key, values] : {std::make_pair("scales", &out->scales), std::make_pair("rotations", &out->rotations)}) {
        const picojson::value* list = member(spec, key);
        const Array* entries = nullptr;
        if (list == nullptr) {
            continue;
        }
        if (!array(where + ", " + key, *list, &entries)) {
            return false;
        }
        for (const picojson::value& entry : *entries) {
            double value = 0.0;
            if (!number(where + ", " + key, entry, &value)) {
                return false;
            }
            values->push_back(value);
        }
    }
    return true;
}

// Inserts the new indices first to first + count - 1 as one block into each view. With order 0, 1,
// 2 and anchor 1, two new parts 3 and 4 give 0, 1, 3, 4, 2 for "after" and 0, 3, 4, 1, 2 for
// "before".
void DescriptionReader::placeInViews(Figure* figure, int first, int count, const Placing& placing)
{
    // With neither name given this looks up the empty text, which matches nothing because part
    // refuses empty names, so anchor is -1.
    const int anchor = figure->find(placing.after.empty() ? placing.before : placing.after);
    for (auto& [viewName, shown] : figure->views) {
        auto& order = shown.order;
        // The end is the fallback: a view that does not draw the anchor still gets the new parts,
        // drawn last.
        auto at = order.end();
        const auto found = std::find(order.begin(), order.end(), anchor);
        if (anchor >= 0 && found != order.end()) {
            at = placing.after.empty() ? found : found + 1;
        }
        std::vector<int> added;
        for (int index = first; index < first + count; ++index) {
            added.push_back(index);
        }
        order.insert(at, added.begin(), added.end());
    }
}

// Reads one template entry, expands it into its copies and puts them into the drawing order. The
// entry is read and its anchors are resolved before the figure changes, so a failure here adds no
// part.
bool DescriptionReader::templatePart(const std::string& where, const picojson::value& value, Figure* figure)
{
    const Object* spec = nullptr;
    FigurePart read;
    Copies copied;
    Placing placing;
    if (!object(where, value, &spec) ||
        !onlyKeys(where, *spec, {"name", "parent", "cell", "at", "rotation", "mirror", "after", "before", "copies",
                                    "angle", "delay", "tints", "scales", "rotations"}) ||
        !part(where, *spec, *figure, &read) || !copies(where, *spec, &copied)) {
        return false;
    }
    // The anchors are looked up while the new part is still outside the figure, so they must name
    // a rig part or an earlier template part, not the part itself.
    for (const auto& [key, out] : {std::make_pair("after", &placing.after), std::make_pair("before", &placing.before)}) {
        int anchor = -1;
        const picojson::value* given = member(*spec, key);
        if (given != nullptr && (!text(where + ", " + key, *given, out) || !partIndex(where + ", " + key, *figure, *out, &anchor))) {
            return false;
        }
    }
    // The copies are appended one after another, so this index and the count are enough for
    // placeInViews to name them all.
    const int first = static_cast<int>(figure->parts.size());
    for (int copy = 0; copy < copied.count; ++copy) {
        // Each copy starts from the same read part and so shares its name, parent and picture;
        // channels given for that name move all of them.
        FigurePart made = read;
        const auto index = static_cast<size_t>(copy);
        made.copy = copy;
        // With angles {0, 60} copy 2 points along 0 + 60 * 2 = 120 degrees.
        made.copyAngle = copied.angle[0] + copied.angle[1] * copy;
        made.copyDelay = copied.delay * copy;
        if (!copied.tints.empty()) {
            made.copyTinted = true;
            // The remainder repeats a short list: two tints over five copies are used as 0, 1, 0,
            // 1, 0.
            const auto& rgb = copied.tints[index % copied.tints.size()];
            std::copy(rgb.begin(), rgb.end(), made.copyTint);
        }
        if (!copied.scales.empty()) {
            made.copyScale = copied.scales[index % copied.scales.size()];
        }
        if (!copied.rotations.empty()) {
            made.copyRotation = copied.rotations[index % copied.rotations.size()];
        }
        figure->parts.push_back(made);
    }
    // Without a rig there are no views, and placeInViews would have no order to insert into.
    // operator[] creates the front view, and later template parts then find it.
    if (figure->views.empty()) {
        figure->views[Figure::kFrontView];
    }
    placeInViews(figure, first, copied.count, placing);
    return true;
}

// Accepts one colour or a list of colour keys and ends with three separate channels, one per
// component.
bool DescriptionReader::tint(const std::string& where, const picojson::value& value, PartChannels* out)
{
    out->tinted = true;
    const Array* list = nullptr;
    if (!array(where, value, &list) || list->empty()) {
        return fail(where, "[r, g, b] or a list of keys [frame, [r, g, b]] is expected");
    }
    // The first entry tells the two forms apart: a number means [r, g, b], while a list means
    // colour keys.
    if ((*list)[0].is<double>()) {
        double rgb[3] = {};
        if (!numbers(where, value, 3, rgb)) {
            return false;
        }
        for (int component = 0; component < 3; ++component) {
            out->tint[component] = Channel(rgb[component]);
        }
        return true;
    }
    // Split the colour keys into one list of keys per component.
    picojson::array components[3];
    for (size_t index = 0; index < list->size(); ++index) {
        const std::string keyWhere = where + ", key " + std::to_string(index);
        const Array* key = nullptr;
        double rgb[3] = {};
        if (!array(keyWhere, (*list)[index], &key) || key->size() < 2 || !numbers(keyWhere, (*key)[1], 3, rgb)) {
            return fail(keyWhere, "[frame, [r, g, b]] or [frame, [r, g, b], \"ease\"] is expected");
        }
        for (int component = 0; component < 3; ++component) {
            // Copying the whole key keeps the frame and any ease. The key [10, [255, 0, 128],
            // "in"] becomes [10, 255, "in"], [10, 0, "in"] and [10, 128, "in"].
            picojson::array single = *key;
            single[1] = picojson::value(rgb[component]);
            components[component].push_back(picojson::value(single));
        }
    }
    for (int component = 0; component < 3; ++component) {
        // Only the colour of each key was examined above; the frame and the ease are left to
        // Channel::read, which sees ordinary number keys.
        if (!Channel::read(where, picojson::value(components[component]), &out->tint[component], errorOut())) {
            return false;
        }
    }
    return true;
}

// Reads all channels of one part into out. "cell" holds names and "tint" fills three channels, so
// both are handled before the table of plain number channels is searched.
bool DescriptionReader::partChannels(const std::string& where, const picojson::value& value, PartChannels* out)
{
    const Object* byName = nullptr;
    if (!object(where, value, &byName)) {
        return false;
    }
    // Pairs each JSON name with the member it fills. A new number channel needs an entry here,
    // otherwise its name is rejected as unknown.
    const std::pair<const char*, Channel*> numeric[] = {{"x", &out->x}, {"y", &out->y}, {"rotation", &out->rotation},
        {"scale", &out->scale}, {"scaleX", &out->scaleX}, {"scaleY", &out->scaleY}, {"opacity", &out->opacity},
        {"radius", &out->radius}, {"angle", &out->angle}};
    for (const auto& [name, channel] : *byName) {
        const std::string channelWhere = where + ", " + name;
        if (name == "cell") {
            if (!TextChannel::read(channelWhere, channel, &out->cell, errorOut())) {
                return false;
            }
            continue;
        }
        if (name == "tint") {
            if (!tint(channelWhere, channel, out)) {
                return false;
            }
            continue;
        }
        // A lambda cannot capture a structured binding in C++17, so the name gets an ordinary
        // reference first.
        const std::string& channelName = name;
        const auto known = std::find_if(std::begin(numeric), std::end(numeric),
            [&channelName](const std::pair<const char*, Channel*>& entry) { return channelName == entry.first; });
        if (known == std::end(numeric)) {
            return fail(channelWhere, "unknown channel");
        }
        if (!Channel::read(channelWhere, channel, known->second, errorOut())) {
            return false;
        }
    }
    return true;
}

// Reads the template in the order its sections depend on each other: parts come before channels,
// since a channel may move a part this template has just added.
bool DescriptionReader::motion(const picojson::value& root, Figure* figure)
{
    const Object* top = nullptr;
    if (!object("template", root, &top) ||
        !onlyKeys("template", *top, {"frames", "loop", "sheet", "view", "parts", "channels", "about"})) {
        return false;
    }
    const picojson::value* frames = member(*top, "frames");
    if (frames == nullptr || !integerInto("template, frames", *frames, &figure->frames) || figure->frames < 1 ||
        figure->frames > 3000) {
        return fail("template", "\"frames\" is a count from 1 to 3000");
    }
    if (const picojson::value* loop = member(*top, "loop")) {
        if (!boolean("template, loop", *loop, &figure->loop)) {
            return false;
        }
    }
    if (const picojson::value* sheet = member(*top, "sheet")) {
        // Changes how plain cell names are looked up for the whole figure, the rig's parts
        // included, because check and FabaDescription pass this one default for all of them.
        if (!text("template, sheet", *sheet, &figure->defaultSheet)) {
            return false;
        }
    }
    if (const picojson::value* view = member(*top, "view")) {
        if (!TextChannel::read("template, view", *view, &figure->view, errorOut())) {
            return false;
        }
    }
    if (const picojson::value* parts = member(*top, "parts")) {
        const Array* list = nullptr;
        if (!array("template, parts", *parts, &list)) {
            return false;
        }
        // List order matters, as an entry may name an earlier one as its parent or anchor.
        for (size_t index = 0; index < list->size(); ++index) {
            if (!templatePart("template, part " + std::to_string(index), (*list)[index], figure)) {
                return false;
            }
        }
    }
    if (const picojson::value* channels = member(*top, "channels")) {
        const Object* byPart = nullptr;
        if (!object("template, channels", *channels, &byPart)) {
            return false;
        }
        for (const auto& [name, value] : *byPart) {
            int index = -1;
            // The name is verified first, so channels[name] gets an entry only for a part that
            // exists.
            if (!partIndex("template, channels", *figure, name, &index) ||
                !partChannels("template, channels, " + name, value, &figure->channels[name])) {
                return false;
            }
        }
    }
    // The links are made once all channels are read. They point into the figure's own map, whose
    // nodes stay put when others are added, but a copied Figure would still point at the channels
    // of the one it was copied from. Parts without channels get null, and copies of one name share
    // a single PartChannels.
    for (FigurePart& placed : figure->parts) {
        const auto found = figure->channels.find(placed.name);
        placed.channels = found != figure->channels.end() ? &found->second : nullptr;
    }
    return true;
}

// Resolves one picture name and ties the part to its sheet. sheet is both input and output: -1
// means no picture seen yet, the first one sets it, and later ones must match.
bool DescriptionReader::checkCell(const std::string& where, const Figure& figure, const std::string& reference, int* sheet)
{
    const Cell* cell = m_layout.find(reference, figure.defaultSheet);
    if (cell == nullptr) {
        return fail(where, "no picture \"" + reference + "\" in the sheets");
    }
    // The layout can know the cells of the kind sheet even when no kind was read, but then there
    // is no image to take them from.
    if (m_layout.sheetName(cell->sheet) == SheetLayout::kKindSheet && figure.kindImage.empty()) {
        return fail(where, "\"" + reference + "\" is a kind's picture, and no kind is given");
    }
    // The part table in the description stores one image per part, so a swap to another sheet
    // could not be expressed there.
    if (*sheet >= 0 && *sheet != cell->sheet) {
        return fail(where, "a part shows pictures of one sheet only");
    }
    *sheet = cell->sheet;
    return true;
}

// Verifies the finished figure without changing it: the view channel may name only existing views,
// and each part's pictures must resolve.
bool DescriptionReader::check(const Figure& figure)
{
    for (const std::string& name : figure.view.values()) {
        if (figure.views.count(name) == 0) {
            return fail("template, view", "no view \"" + name + "\"");
        }
    }
    for (size_t index = 0; index < figure.parts.size(); ++index) {
        const FigurePart& placed = figure.parts[index];
        const std::string where = "part " + placed.name;
        // Collects the rest picture, the swaps of all views and the pictures of the cell channel.
        // Views the motion does not use are included, so a bad name in them fails too.
        std::vector<std::string> shown;
        if (!placed.cell.empty()) {
            shown.push_back(placed.cell);
        }
        for (const auto& [viewName, view] : figure.views) {
            const auto swapped = view.cells.find(static_cast<int>(index));
            // A joint has no picture to replace, so its swaps are passed over and its list stays
            // empty.
            if (swapped != view.cells.end() && !placed.cell.empty()) {
                shown.push_back(swapped->second);
            }
        }
        if (placed.channels != nullptr && !placed.cell.empty()) {
            for (const std::string& reference : placed.channels->cell.values()) {
                shown.push_back(reference);
            }
        }
        // Starts afresh for each part, so different parts may come from different sheets.
        int sheet = -1;
        for (const std::string& reference : shown) {
            if (!checkCell(where, figure, reference, &sheet)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool FigureReader::readRig(const picojson::value& rig, Figure* figure)
{
    return DescriptionReader(m_layout, m_error).rig(rig, figure);
}

bool FigureReader::readKind(const picojson::value& kind, Figure* figure)
{
    return DescriptionReader(m_layout, m_error).kind(kind, figure);
}

// Also works on a figure without a rig, in which case the template's own parts are drawn in a
// front view made for them.
bool FigureReader::readTemplate(const picojson::value& motion, Figure* figure)
{
    return DescriptionReader(m_layout, m_error).motion(motion, figure);
}

// Run this before building a FabaDescription, which relies on each part's picture being found.
bool FigureReader::check(const Figure& figure)
{
    return DescriptionReader(m_layout, m_error).check(figure);
}

}  // namespace creatures
