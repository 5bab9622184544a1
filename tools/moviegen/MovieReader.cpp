/*
 * Reads the JSON of a movie description into a MovieDescription and refuses whatever falls outside
 * the accepted keys and ranges. readMovie parses the text, resets the result and runs a Reader
 * over it: movie() reads the global settings first, then each sprite, and a sprite's actions go
 * through steps() and step(), which call each other for nested lists. Repeats are unrolled while
 * reading, so the resulting timeline holds only plain steps and "together" groups. The first
 * failure ends the reading with a message that names the place.
 */
#include "tools/moviegen/MovieReader.h"

#include <cmath>

#include "tools/common/JsonChecker.h"

namespace moviegen {

namespace {

// A movie is short: longer asks would only be typos that cost minutes of build time.
constexpr double kLongestSeconds = 20.0;
// In pixels, so it applies after the design size has been multiplied by "scale".
constexpr int kLargestSide = 2048;
// Repeats and nested "together" are unrolled into engine actions; these bound the unrolling.
constexpr int kMostRepeats = 100;
// A sprite's own list is at depth 0 and each "repeat" or "together" adds 1, so lists at depths 0
// to 8 are read and one at depth 9 is refused.
constexpr int kDeepestNesting = 8;

// Methods return false at the first problem and callers pass it on. Keys that are left out keep
// the defaults set in the description structs.
class Reader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    bool movie(const picojson::value& root, MovieDescription* out);

private:
    // A number or a pair of numbers (both taken from a single number).
    bool numberOrPair(const std::string& where, const picojson::value& value, double* x, double* y);
    bool sprite(const std::string& where, const picojson::value& value, SpriteDescription* out);
    bool steps(const std::string& where, const picojson::value& value, int depth, std::vector<Step>* out);
    // Takes the whole list rather than one slot because a "repeat" appends many steps at once.
    bool step(const std::string& where, const Object& fields, int depth, std::vector<Step>* out);
    bool ease(const std::string& where, const Object& fields, Ease* out);
};

// A scale of 2 sets x and y to 2, while [2, 0.5] sets them apart.
bool Reader::numberOrPair(const std::string& where, const picojson::value& value, double* x, double* y)
{
    if (value.is<double>()) {
        *x = *y = value.get<double>();
        return true;
    }
    double pair[2] = {};
    // The array test comes first because numbers() reads a list. Both failures end in one message
    // that names the two accepted forms.
    if (!value.is<Array>() || !numbers(where, value, 2, pair)) {
        return fail(where, "a number or 2 numbers are expected");
    }
    *x = pair[0];
    *y = pair[1];
    return true;
}

// Without "ease" the step keeps Ease::kNone. That value has no name in the table, so leaving the
// key out is the way to ask for it.
bool Reader::ease(const std::string& where, const Object& fields, Ease* out)
{
    const picojson::value* value = member(fields, "ease");
    if (value == nullptr) {
        return true;
    }
    std::string name;
    if (!text(where + ", ease", *value, &name)) {
        return false;
    }
    const std::pair<const char*, Ease> eases[] = {{"in", Ease::kIn}, {"out", Ease::kOut}, {"inOut", Ease::kInOut},
        {"bounceOut", Ease::kBounceOut}, {"backOut", Ease::kBackOut}, {"elasticOut", Ease::kElasticOut}};
    for (const auto& [easeName, easeKind] : eases) {
        if (name == easeName) {
            *out = easeKind;
            return true;
        }
    }
    return fail(where + ", ease", "in, out, inOut, bounceOut, backOut or elasticOut is expected");
}

// An object is one of three things, tested in this order: a "repeat", a "together" group, or a
// single action. The first two check their own keys and return early. A step is appended only
// after all its checks have passed.
bool Reader::step(const std::string& where, const Object& fields, int depth, std::vector<Step>* out)
{
    if (const picojson::value* times = member(fields, "repeat")) {
        double count = 0;
        const picojson::value* body = member(fields, "steps");
        if (!onlyKeys(where, fields, {"repeat", "steps"}) || !number(where + ", repeat", *times, &count)) {
            return false;
        }
        // Comparing with the floor refuses fractions: 2.5 differs from 2. The bounds also make the
        // cast to int in the loop below exact.
        if (count < 1 || count > kMostRepeats || count != std::floor(count)) {
            return fail(where + ", repeat", "a whole number from 1 to 100 is expected");
        }
        std::vector<Step> once;
        if (body == nullptr) {
            return fail(where, "\"steps\" are required");
        }
        // The body is read and checked once, one level deeper, and then copied, so a mistake in it
        // is reported once and not per repetition.
        if (!steps(where + ", steps", *body, depth + 1, &once)) {
            return false;
        }
        // A repeat leaves no step of its own: "repeat" 3 over two steps appends six, in the order
        // a, b, a, b, a, b. Nested repeats multiply in the same way, the inner one being already
        // unrolled in `once`.
        for (int time = 0; time < static_cast<int>(count); ++time) {
            out->insert(out->end(), once.begin(), once.end());
        }
        return true;
    }
    Step parsed;
    // Each element of the list is a timeline of its own, read by steps() into its own vector. The
    // group itself takes no "time".
    if (const picojson::value* lanes = member(fields, "together")) {
        const Array* list = nullptr;
        if (!onlyKeys(where, fields, {"together"}) || !array(where + ", together", *lanes, &list)) {
            return false;
        }
        if (list->empty()) {
            return fail(where + ", together", "at least one list of steps is expected");
        }
        parsed.kind = StepKind::kTogether;
        for (size_t index = 0; index < list->size(); ++index) {
            // The new lane is added first and filled in place. The pointer to it stays valid
            // because `parsed.together` grows again only in the next turn of the loop.
            parsed.together.emplace_back();
            if (!steps(where + ", together " + std::to_string(index), (*list)[index], depth + 1,
                    &parsed.together.back())) {
                return false;
            }
        }
        out->push_back(std::move(parsed));
        return true;
    }
    struct Verb {
        const char* key;
        StepKind kind;
    };
    // "repeat" and "together" are missing here because they were handled above.
    const Verb verbs[] = {{"wait", StepKind::kWait}, {"moveTo", StepKind::kMoveTo}, {"moveBy", StepKind::kMoveBy},
        {"rotateBy", StepKind::kRotateBy}, {"scaleTo", StepKind::kScaleTo}, {"fadeTo", StepKind::kFadeTo},
        {"show", StepKind::kShow}, {"hide", StepKind::kHide}};
    const Verb* verb = nullptr;
    // The scan goes on after a match so that a step with two actions, such as "moveTo" beside
    // "fadeTo", is refused instead of silently losing one.
    for (const Verb& candidate : verbs) {
        if (member(fields, candidate.key) != nullptr) {
            if (verb != nullptr) {
                return fail(where, "one action per step is expected");
            }
            verb = &candidate;
        }
    }
    if (verb == nullptr) {
        return fail(where, "an action is expected: wait, moveTo, moveBy, rotateBy, scaleTo, fadeTo, show, hide, "
                           "together or repeat");
    }
    parsed.kind = verb->kind;
    const std::string at = where + ", " + verb->key;
    // Dereferencing is sound here: the scan above found this key in the same object.
    const picojson::value& value = *member(fields, verb->key);
    // "time" and "ease" are let through for every action; those that take neither are refused
    // further down with a message that says so.
    if (!onlyKeys(where, fields, {verb->key, "time", "ease"})) {
        return false;
    }
    bool flag = false;
    switch (parsed.kind) {
    case StepKind::kWait:
        // The value of "wait" is itself the duration, so it goes to `time`. Zero is refused.
        if (!number(at, value, &parsed.time) || parsed.time <= 0.0 || parsed.time > kLongestSeconds) {
            return fail(at, "a time above 0 up to 20 seconds is expected");
        }
        break;
    case StepKind::kMoveTo:
    case StepKind::kMoveBy:
    {
        double offset[2] = {};
        if (!numbers(at, value, 2, offset)) {
            return false;
        }
        parsed.x = offset[0];
        parsed.y = offset[1];
        break;
    }
    case StepKind::kRotateBy:
        if (!number(at, value, &parsed.angle)) {
            return false;
        }
        break;
    case StepKind::kScaleTo:
        if (!numberOrPair(at, value, &parsed.x, &parsed.y)) {
            return false;
        }
        break;
    case StepKind::kFadeTo:
        if (!number(at, value, &parsed.opacity) || parsed.opacity < 0.0 || parsed.opacity > 255.0) {
            return fail(at, "an opacity from 0 to 255 is expected");
        }
        break;
    case StepKind::kShow:
    case StepKind::kHide:
        // The action is chosen by its key, so the value says nothing more; false is refused rather
        // than read as the opposite action.
        if (!boolean(at, value, &flag) || !flag) {
            return fail(at, "true is expected");
        }
        break;
    // Not reached, since groups return earlier and the verb table does not hold this kind. It is
    // there so that the switch names every StepKind.
    case StepKind::kTogether:
        break;
    }
    // The actions left are those that move, rotate, scale or fade over a period; they need "time"
    // and may have "ease".
    const bool timed = parsed.kind != StepKind::kWait && parsed.kind != StepKind::kShow &&
                       parsed.kind != StepKind::kHide;
    if (!timed) {
        if (member(fields, "time") != nullptr || member(fields, "ease") != nullptr) {
            return fail(where, std::string("\"") + verb->key + "\" takes no \"time\" or \"ease\"");
        }
        out->push_back(parsed);
        return true;
    }
    // Tested separately because the read below goes through the helper for optional numbers.
    if (member(fields, "time") == nullptr) {
        return fail(where, "\"time\" is required");
    }
    if (!optionalNumber(where, fields, "time", 0.0, kLongestSeconds, &parsed.time) ||
        !ease(where, fields, &parsed.ease)) {
        return false;
    }
    out->push_back(parsed);
    return true;
}

// Appends to `out` without clearing it, in the order of the list. An empty list is accepted and
// adds nothing. The depth is checked before anything is read, which ends the mutual recursion with
// step().
bool Reader::steps(const std::string& where, const picojson::value& value, int depth, std::vector<Step>* out)
{
    if (depth > kDeepestNesting) {
        return fail(where, "steps nested deeper than 8");
    }
    const Array* list = nullptr;
    if (!array(where, value, &list)) {
        return false;
    }
    for (size_t index = 0; index < list->size(); ++index) {
        const std::string at = where + " " + std::to_string(index);
        const Object* fields = nullptr;
        if (!object(at, (*list)[index], &fields) || !step(at, *fields, depth, out)) {
            return false;
        }
    }
    return true;
}

// Needs "picture" and "position"; the rest falls back to the defaults of SpriteDescription.
// Unknown keys are refused, so a misspelt optional key is reported instead of being ignored.
bool Reader::sprite(const std::string& where, const picojson::value& value, SpriteDescription* out)
{
    const Object* fields = nullptr;
    if (!object(where, value, &fields) ||
        !onlyKeys(where, *fields, {"name", "picture", "position", "anchor", "rotation", "scale", "opacity", "visible",
                                      "z", "copies", "actions"})) {
        return false;
    }
    // Later messages add the sprite's name when it has one, as in "sprites 2 (star), picture".
    std::string at = where;
    if (const picojson::value* name = member(*fields, "name")) {
        if (!text(where + ", name", *name, &out->name)) {
            return false;
        }
        at += " (" + out->name + ")";
    }
    const picojson::value* picture = member(*fields, "picture");
    const picojson::value* position = member(*fields, "position");
    if (picture == nullptr || position == nullptr) {
        return fail(at, "\"picture\" and \"position\" are required");
    }
    if (!text(at + ", picture", *picture, &out->picture)) {
        return false;
    }
    // The picture is a file of the pictures folder: a plain name, never a path.
    const char* const kNameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789-";
    // Dots and slashes are outside the allowed set, so "star-2" passes while "star.png" and
    // "a/star" do not; the extension must be left out.
    if (out->picture.empty() || out->picture.find_first_not_of(kNameCharacters) != std::string::npos) {
        return fail(at + ", picture", "a name of lower-case letters, digits and hyphens is expected");
    }
    double pair[2] = {};
    if (!numbers(at + ", position", *position, 2, pair)) {
        return false;
    }
    out->x = pair[0];
    out->y = pair[1];
    // `pair` is reused from the position, which has already been copied out.
    if (const picojson::value* anchor = member(*fields, "anchor")) {
        if (!numbers(at + ", anchor", *anchor, 2, pair)) {
            return false;
        }
        out->anchorX = pair[0];
        out->anchorY = pair[1];
    }
    if (const picojson::value* scale = member(*fields, "scale");
        scale != nullptr && !numberOrPair(at + ", scale", *scale, &out->scaleX, &out->scaleY)) {
        return false;
    }
    if (const picojson::value* visible = member(*fields, "visible");
        visible != nullptr && !boolean(at + ", visible", *visible, &out->visible)) {
        return false;
    }
    // Read as a double, the type the range helper works with, and converted once the range is
    // known to fit an int.
    double z = 0;
    if (!optionalNumber(at, *fields, "rotation", -3600.0, 3600.0, &out->rotation) ||
        !optionalNumber(at, *fields, "opacity", 0.0, 255.0, &out->opacity) ||
        !optionalNumber(at, *fields, "z", -1000.0, 1000.0, &z)) {
        return false;
    }
    out->z = static_cast<int>(z);
    // Without "copies" the sprite stays single: one copy, no turn. The upper limit of 64 applies
    // to each sprite.
    if (const picojson::value* copies = member(*fields, "copies")) {
        const Object* copyFields = nullptr;
        double count = 1;
        if (!object(at + ", copies", *copies, &copyFields) ||
            !onlyKeys(at + ", copies", *copyFields, {"count", "turn"}) ||
            !optionalNumber(at + ", copies", *copyFields, "count", 1.0, 64.0, &count) ||
            !optionalNumber(at + ", copies", *copyFields, "turn", -360.0, 360.0, &out->copies.turn)) {
            return false;
        }
        out->copies.count = static_cast<int>(count);
    }
    const picojson::value* actions = member(*fields, "actions");
    return actions == nullptr || steps(at + ", actions", *actions, 0, &out->steps);
}

// The order matters: size, scale and rate must be set before the pixel size and the frame count
// can be checked, because both are computed from them. Sprites come last.
bool Reader::movie(const picojson::value& root, MovieDescription* out)
{
    const Object* fields = nullptr;
    if (!object("movie", root, &fields) ||
        !onlyKeys("movie", *fields, {"about", "size", "scale", "framesPerSecond", "seconds", "background", "sound",
                                        "sprites"})) {
        return false;
    }
    const picojson::value* about = member(*fields, "about");
    if (about != nullptr && !text("about", *about, &out->about)) {
        return false;
    }
    if (const picojson::value* size = member(*fields, "size")) {
        double pair[2] = {};
        if (!numbers("size", *size, 2, pair)) {
            return false;
        }
        out->width = pair[0];
        out->height = pair[1];
    }
    // These start from the defaults, so a key that is left out passes the whole-number test below
    // with its default unchanged.
    double scale = out->scale;
    double rate = out->framesPerSecond;
    if (!optionalNumber("movie", *fields, "scale", 1.0, 4.0, &scale) ||
        !optionalNumber("movie", *fields, "framesPerSecond", 1.0, 60.0, &rate) ||
        !optionalNumber("movie", *fields, "seconds", 0.0, kLongestSeconds, &out->seconds)) {
        return false;
    }
    out->scale = static_cast<int>(scale);
    out->framesPerSecond = static_cast<int>(rate);
    // The casts dropped any fraction, so a difference shows there was one: 29.97 became 29 and is
    // refused.
    if (scale != out->scale || rate != out->framesPerSecond) {
        return fail("movie", "\"scale\" and \"framesPerSecond\" are whole numbers");
    }
    // The default 320 by 480 points at scale 2 gives 640 by 960 pixels.
    const int width = out->pixelWidth();
    const int height = out->pixelHeight();
    // The encoder's colour format halves both sides: they must be even.
    if (out->width != std::floor(out->width) || out->height != std::floor(out->height) || width < 16 || height < 16 ||
        width > kLargestSide || height > kLargestSide || width % 2 != 0 || height % 2 != 0) {
        return fail("size", "whole points making even sides of 16 to 2048 pixels are expected");
    }
    // frameCount() rounds to the nearest frame. At 30 frames per second, 0.01 seconds is 0.3
    // frames and rounds to 0, which is refused, while 0.02 seconds is 0.6 and gives one frame.
    // Leaving "seconds" out keeps 0, so this check also makes the key necessary.
    if (out->frameCount() < 1) {
        return fail("movie, seconds", "at least one frame is expected");
    }
    if (const picojson::value* background = member(*fields, "background")) {
        long long colour[3] = {};
        if (!integers("background", *background, 3, colour)) {
            return false;
        }
        for (int channel = 0; channel < 3; ++channel) {
            // Tested before the cast, which would wrap 256 to 0.
            if (colour[channel] < 0 || colour[channel] > 255) {
                return fail("background", "3 values from 0 to 255 are expected");
            }
            out->background[channel] = static_cast<unsigned char>(colour[channel]);
        }
    }
    if (const picojson::value* sound = member(*fields, "sound")) {
        if (!text("sound", *sound, &out->sound)) {
            return false;
        }
        const std::string suffix = ".json";
        // The name must be longer than the suffix, so ".json" alone is refused; the size test also
        // keeps the subtraction below from going under zero.
        const bool recipe = out->sound.size() > suffix.size() &&
                            out->sound.compare(out->sound.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (!recipe || out->sound.find('/') != std::string::npos) {
            return fail("sound", "the file name of a recipe beside the description is expected");
        }
    }
    const picojson::value* sprites = member(*fields, "sprites");
    const Array* list = nullptr;
    // One message covers a missing key, a value that is not a list and an empty list.
    if (sprites == nullptr || !array("sprites", *sprites, &list) || list->empty()) {
        return fail("sprites", "at least one sprite is expected");
    }
    for (size_t index = 0; index < list->size(); ++index) {
        // Each sprite starts from fresh defaults and joins the movie only when it was read in
        // full, in the order of the list.
        SpriteDescription parsed;
        if (!sprite("sprites " + std::to_string(index), (*list)[index], &parsed)) {
            return false;
        }
        out->sprites.push_back(std::move(parsed));
    }
    return true;
}

}  // namespace

// `movie` is left alone when the text is not valid JSON. After a later failure it holds the
// settings and sprites read up to that point, so it should be used only when the result is true.
bool readMovie(const std::string& text, MovieDescription* movie, std::string* error)
{
    picojson::value root;
    if (!gxtool::parseJson(text, &root, error)) {
        return false;
    }
    *movie = MovieDescription{};
    Reader reader(error);
    return reader.movie(root, movie);
}

}  // namespace moviegen
