// The JSON form of an animation description, read into the writer's description.
#include <cmath>

#include "tools/common/JsonChecker.h"
#include "tools/fabagen/FabaWriter.h"

namespace fabagen {

namespace {

// Walks the parsed tree from the animation down to the single record and stops at the first
// mistake. The place handed to the checks grows on the way down, for example "frame 2, part record
// 0, rect". A missing required member is refused; a missing optional one leaves its field as the
// new description had it, so the writer can tell an absent value from a given one.
class JsonReader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    // Adds to the lists of out, so it must start from an empty Animation.
    bool animation(const picojson::value& root, Animation* out);

private:
    bool partRecord(const std::string& where, const picojson::value& value, PartRecord* out);
    bool userData(const std::string& where, const picojson::value& value, UserData* out);
    bool frame(const std::string& where, const picojson::value& value, Frame* out);
};

// Takes the geometry as doubles and narrows it to the float fields. Whether a value can be stored
// in quarters of a point is left to Writer::quarters. After a failure the record stays half filled
// and the callers give up the whole animation.
bool JsonReader::partRecord(const std::string& where, const picojson::value& value, PartRecord* out)
{
    const Object* record = nullptr;
    if (!object(where, value, &record)) {
        return false;
    }
    const picojson::value* part = member(*record, "part");
    const picojson::value* rect = member(*record, "rect");
    const picojson::value* position = member(*record, "position");
    // Shared scratch for the rect, position, origin, rotation and scale, sized for the rect's four
    // numbers. Each result has to be copied out before the next list overwrites it.
    double values[4] = {};
    if (part == nullptr || rect == nullptr || position == nullptr) {
        return fail(where, "\"part\", \"rect\" and \"position\" are required");
    }
    if (!integerInto(where, *part, &out->part) || !numbers(where + ", rect", *rect, 4, values)) {
        return false;
    }
    out->x = static_cast<float>(values[0]);
    out->y = static_cast<float>(values[1]);
    out->width = static_cast<float>(values[2]);
    out->height = static_cast<float>(values[3]);
    if (!numbers(where + ", position", *position, 2, values)) {
        return false;
    }
    out->position = {static_cast<float>(values[0]), static_cast<float>(values[1])};
    // Origin, rotation, scale and opacity are optional in the description too. One that is given
    // counts as set whatever its value: a rotation of 0 still makes the writer store four bytes
    // for it.
    if (const picojson::value* origin = member(*record, "origin")) {
        if (!numbers(where + ", origin", *origin, 2, values)) {
            return false;
        }
        out->origin = Pair{static_cast<float>(values[0]), static_cast<float>(values[1])};
    }
    if (const picojson::value* rotation = member(*record, "rotation")) {
        if (!number(where + ", rotation", *rotation, values)) {
            return false;
        }
        out->rotation = static_cast<float>(values[0]);
    }
    if (const picojson::value* scale = member(*record, "scale")) {
        if (!numbers(where + ", scale", *scale, 2, values)) {
            return false;
        }
        out->scale = Pair{static_cast<float>(values[0]), static_cast<float>(values[1])};
    }
    if (const picojson::value* opacity = member(*record, "opacity")) {
        // Read into a plain int, as the optional field holds no int to point at before it is
        // assigned. The range of 0 to 255 is checked by the writer.
        int level = 0;
        if (!integerInto(where + ", opacity", *opacity, &level)) {
            return false;
        }
        out->opacity = level;
    }
    // Any JSON type is accepted here: null, false, 0 and an empty string count as false and the
    // rest as true, so a 1 flips as well. An absent member means no flip.
    out->flipX = member(*record, "flipX") != nullptr && member(*record, "flipX")->evaluate_as_boolean();
    out->flipY = member(*record, "flipY") != nullptr && member(*record, "flipY")->evaluate_as_boolean();
    if (const picojson::value* corners = member(*record, "corners")) {
        const Object* byName = nullptr;
        if (!object(where + ", corners", *corners, &byName)) {
            return false;
        }
        // The order sets each corner's index in the description and with it the writer's flag bit:
        // topLeft is index 0 and bit 10, bottomRight is index 3 and bit 13.
        const char* names[4] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
        for (size_t corner = 0; corner < 4; ++corner) {
            long long offset[2] = {};
            const picojson::value* given = member(*byName, names[corner]);
            // A corner left out stays unset and takes no flag and no bytes in the file, so a
            // record may move a single corner.
            if (given == nullptr) {
                continue;
            }
            if (!integers(where + ", corner " + names[corner], *given, 2, offset)) {
                return false;
            }
            out->corners[corner] = std::array<int, 2>{static_cast<int>(offset[0]), static_cast<int>(offset[1])};
        }
    }
    // A nonzero blend type without colours passes here, but the writer refuses it.
    if (const picojson::value* blend = member(*record, "blend")) {
        if (!integerInto(where + ", blend", *blend, &out->blendType)) {
            return false;
        }
    }
    if (const picojson::value* colors = member(*record, "colors")) {
        const Array* entries = nullptr;
        if (!array(where + ", colors", *colors, &entries)) {
            return false;
        }
        // The three numbers keep the order given; the writer turns them round. It also refuses
        // more than five entries and channels outside 0 to 255.
        for (const picojson::value& entry : *entries) {
            long long rgb[3] = {};
            if (!integers(where + ", colors", entry, 3, rgb)) {
                return false;
            }
            out->colors.push_back({static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2])});
        }
    }
    return true;
}

// Just "part" is required. The four values may come in any mix, and each one found sets its
// optional, which the writer turns into a flag bit. Rect and point are read as integers, unlike a
// part record's geometry, because they are stored unscaled in 32 bits.
bool JsonReader::userData(const std::string& where, const picojson::value& value, UserData* out)
{
    const Object* record = nullptr;
    if (!object(where, value, &record)) {
        return false;
    }
    const picojson::value* part = member(*record, "part");
    if (part == nullptr) {
        return fail(where, "\"part\" is required");
    }
    if (!integerInto(where, *part, &out->part)) {
        return false;
    }
    // Used by both rect and point: the rect is copied out before the point overwrites the first
    // two numbers.
    long long values[4] = {};
    if (const picojson::value* integer = member(*record, "integer")) {
        int32_t number = 0;
        if (!integerInto(where + ", integer", *integer, &number)) {
            return false;
        }
        out->integer = number;
    }
    if (const picojson::value* rect = member(*record, "rect")) {
        if (!integers(where + ", rect", *rect, 4, values)) {
            return false;
        }
        out->rect = std::array<int32_t, 4>{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
            static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3])};
    }
    if (const picojson::value* point = member(*record, "point")) {
        if (!integers(where + ", point", *point, 2, values)) {
            return false;
        }
        out->point = std::array<int32_t, 2>{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1])};
    }
    if (const picojson::value* text = member(*record, "string")) {
        // get<std::string>() may be called only on a string value, so the type is tested first.
        if (!text->is<std::string>()) {
            return fail(where + ", string", "a string is expected");
        }
        out->string = text->get<std::string>();
    }
    return true;
}

// Both lists are optional, so an empty object is a valid frame; the writer stores zero counts and
// zero offsets for it.
bool JsonReader::frame(const std::string& where, const picojson::value& value, Frame* out)
{
    const Object* frame = nullptr;
    if (!object(where, value, &frame)) {
        return false;
    }
    if (const picojson::value* parts = member(*frame, "parts")) {
        const Array* records = nullptr;
        if (!array(where + ", parts", *parts, &records)) {
            return false;
        }
        for (size_t index = 0; index < records->size(); ++index) {
            // The record is added first and filled in place. The pointer from back() stays good
            // because nothing more is added to this list until partRecord returns.
            out->parts.emplace_back();
            if (!partRecord(where + ", part record " + std::to_string(index), (*records)[index], &out->parts.back())) {
                return false;
            }
        }
    }
    if (const picojson::value* userData = member(*frame, "userData")) {
        const Array* records = nullptr;
        if (!array(where + ", userData", *userData, &records)) {
            return false;
        }
        for (size_t index = 0; index < records->size(); ++index) {
            out->userData.emplace_back();
            // The local pointer userData hides the method of the same name, so the call needs
            // this->.
            if (!this->userData(where + ", user-data record " + std::to_string(index), (*records)[index],
                    &out->userData.back())) {
                return false;
            }
        }
    }
    return true;
}

// No member is required at this level. The lists keep the order of the JSON, which matters because
// parts refer to images, and records to parts, by index.
bool JsonReader::animation(const picojson::value& root, Animation* out)
{
    const Object* animation = nullptr;
    if (!object("animation", root, &animation)) {
        return false;
    }
    out->blendProgram =
        member(*animation, "blendProgram") != nullptr && member(*animation, "blendProgram")->evaluate_as_boolean();
    // Without this member the rate keeps the value a new Animation starts with.
    if (const picojson::value* rate = member(*animation, "framesPerSecond")) {
        if (!integerInto("framesPerSecond", *rate, &out->framesPerSecond)) {
            return false;
        }
    }
    if (const picojson::value* images = member(*animation, "images")) {
        const Array* names = nullptr;
        if (!array("images", *images, &names)) {
            return false;
        }
        for (const picojson::value& name : *names) {
            if (!name.is<std::string>()) {
                return fail("images", "file names are expected");
            }
            out->images.push_back(name.get<std::string>());
        }
    }
    if (const picojson::value* parts = member(*animation, "parts")) {
        const Array* entries = nullptr;
        if (!array("parts", *parts, &entries)) {
            return false;
        }
        for (size_t index = 0; index < entries->size(); ++index) {
            const std::string where = "part " + std::to_string(index);
            const Object* part = nullptr;
            if (!object(where, (*entries)[index], &part)) {
                return false;
            }
            const picojson::value* name = member(*part, "name");
            const picojson::value* image = member(*part, "image");
            if (name == nullptr || !name->is<std::string>() || image == nullptr) {
                return fail(where, "a \"name\" string and an \"image\" index are required");
            }
            // Built apart and added only when complete, so a part with a bad image index never
            // enters the list.
            Part entry;
            entry.name = name->get<std::string>();
            if (!integerInto(where, *image, &entry.image)) {
                return false;
            }
            out->parts.push_back(entry);
        }
    }
    if (const picojson::value* frames = member(*animation, "frames")) {
        const Array* entries = nullptr;
        if (!array("frames", *frames, &entries)) {
            return false;
        }
        for (size_t index = 0; index < entries->size(); ++index) {
            out->frames.emplace_back();
            if (!frame("frame " + std::to_string(index), (*entries)[index], &out->frames.back())) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Text that does not parse leaves *animation as it was. A mistake found later leaves it partly
// filled, so its contents count only after a return of true.
bool readAnimationJson(const std::string& text, Animation* animation, std::string* error)
{
    picojson::value root;
    if (!gxtool::parseJson(text, &root, error)) {
        return false;
    }
    *animation = Animation();
    // The reader adds to lists and skips absent members; without the reset above, frames of an
    // earlier read would stay in front of the new ones.
    return JsonReader(error).animation(root, animation);
}

}  // namespace fabagen
