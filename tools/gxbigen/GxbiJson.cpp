/*
 * Turns the JSON text of a scene description into a Document, checking shapes, required keys and
 * value ranges on the way. readDocumentJson parses the text, resets the Document and hands the
 * JSON root to a DescriptionReader, whose methods descend through sequences, nodes, timelines,
 * properties and keyframes, each filling the part its caller points it to. Reading stops at the
 * first failure, reported with a path such as "root (GxLayer), children 0" that is built up on the
 * way down. Values are read by table: a kind's name gives its index in kKindForms, and the form
 * found there says how many values to read and of what type.
 */
#include "tools/gxbigen/GxbiJson.h"

#include <cstring>
#include <iterator>

#include "tools/common/JsonChecker.h"

namespace gxbi {

namespace {

// Each kind's name, in the order of its code, and the fields of its value: in a property block
// and in a keyframe. Field letters: f float, u unsigned, s signed, b byte, B bool (a byte from
// true or false), t text (cached string). One letter means a plain JSON value, more an array.
struct KindForm {
    // The name is matched exactly, including case, against "kind" in the description.
    const char* name;
    const char* propertyFields;
    // Empty when keyframes of the kind carry no value; keyframe() then refuses a "value" member.
    const char* keyframeFields;
};

// A row's index is the kind's numeric code, the one stored in Property::kind and
// AnimatedProperty::kind: "Position" is 0, "Scale" is 4, "FloatPair" is 27. Inserting or
// reordering rows renumbers the kinds after them, so the order must stay in step with the codes of
// the format.
constexpr KindForm kKindForms[] = {
    {"Position", "ffu", "ff"},
    {"Size", "ffu", ""},
    {"Point", "ff", ""},
    {"PointAlt", "ff", ""},
    {"Scale", "ffu", "ff"},
    {"Degrees", "f", "f"},
    {"Integer", "s", ""},
    {"Float", "f", ""},
    {"FloatVariance", "ff", ""},
    {"Bool", "B", "B"},
    {"SpriteFrame", "tt", "tt"},
    {"Texture", "t", ""},
    {"Byte", "b", "b"},
    {"Color3", "bbb", "bbb"},
    {"Color4Variance", "ffffffff", ""},
    {"Flip", "BB", ""},
    {"BlendFunc", "uu", ""},
    {"FontFile", "t", ""},
    {"Text", "t", ""},
    {"FontName", "t", ""},
    {"IntegerChoice", "s", ""},
    {"Callback", "tu", ""},
    {"Animation", "tt", ""},
    {"SceneFile", "t", ""},
    {"String", "t", ""},
    {"ControlCallback", "tuu", ""},
    {"ScaledFloat", "fu", ""},
    {"FloatPair", "ff", ""},
};

// Codes that target() stores for the words "root" and "owner", both for a callback's target and
// for a node's member binding.
constexpr uint32_t kTargetRoot = 1;
constexpr uint32_t kTargetOwner = 2;
constexpr long long kLargestByte = 255;

// Each method returns false at the first problem and its callers pass that straight up, so the
// output can be left partly filled after a failure. Optional keys that are absent leave the output
// struct's own default untouched, which is why the readers write to a field only when its key is
// given.
class DescriptionReader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    bool document(const picojson::value& value, Document* out);

private:
    bool sequence(const std::string& where, const picojson::value& value, Sequence* out);
    bool node(const std::string& where, const picojson::value& value, Node* out);
    bool properties(const std::string& where, const picojson::value& value, std::vector<Property>* out);
    bool property(const std::string& where, const picojson::value& value, Property* out);
    bool timeline(const std::string& where, const picojson::value& value, NodeTimeline* out);
    bool animatedProperty(const std::string& where, const picojson::value& value, AnimatedProperty* out);
    bool keyframe(const std::string& where, const picojson::value& value, const char* fields, Keyframe* out);
    bool kind(const std::string& where, const Object& object, int* out);
    bool target(const std::string& where, const picojson::value& value, uint32_t* out);
    // `value` is a pointer because callers pass the lookup of "value" on unchanged; null means the
    // key was absent and is reported here, once for properties and keyframes alike.
    bool fields(const std::string& where, const picojson::value* value, const char* form, Fields* out);
    bool field(const std::string& where, const picojson::value& value, char letter, Field* out);
    bool real(const std::string& where, const picojson::value& value, float* out);
    // Reads each element of an optional array member with `read`.
    template <class T, class Read>
    bool each(const std::string& where, const Object& object, const char* key, std::vector<T>* out, Read read);
};

// `read` is called as read(path, item, slot) and returns false to stop the loop. An absent key
// counts as success and leaves the vector as it was. The path names the key and the index from 0,
// so the second child of "root (GxLayer)" is reported as "root (GxLayer), children 1".
template <class T, class Read>
bool DescriptionReader::each(const std::string& where, const Object& object, const char* key, std::vector<T>* out,
    Read read)
{
    const picojson::value* given = member(object, key);
    if (given == nullptr) {
        return true;
    }
    const Array* items = nullptr;
    if (!array(where + ", " + key, *given, &items)) {
        return false;
    }
    // Sizing the vector once, before the loop, keeps the element addresses handed to `read` valid,
    // since nothing grows this vector while its elements are being filled.
    out->resize(items->size());
    for (size_t index = 0; index < items->size(); ++index) {
        if (!read(where + ", " + key + " " + std::to_string(index), (*items)[index], &(*out)[index])) {
            return false;
        }
    }
    return true;
}

// JSON numbers arrive as doubles and are narrowed to the nearest float, so 0.1 is stored as the
// float closest to it and not exactly.
bool DescriptionReader::real(const std::string& where, const picojson::value& value, float* out)
{
    double number = 0;
    if (!this->number(where, value, &number)) {
        return false;
    }
    *out = static_cast<float>(number);
    return true;
}

// Only "root" is mandatory at this level. The node tree is read last, after the sequences and the
// flags, so a mistake in a sequence is reported before one in a node.
bool DescriptionReader::document(const picojson::value& value, Document* out)
{
    const Object* root = nullptr;
    if (!object("document", value, &root)) {
        return false;
    }
    if (const picojson::value* scriptStyle = member(*root, "scriptStyle")) {
        if (!boolean("scriptStyle", *scriptStyle, &out->scriptStyle)) {
            return false;
        }
    }
    if (!each("document", *root, "sequences", &out->sequences,
            [this](const std::string& where, const picojson::value& item, Sequence* sequence) {
                return this->sequence(where, item, sequence);
            })) {
        return false;
    }
    if (const picojson::value* autoPlay = member(*root, "autoPlay")) {
        if (!integerInto("autoPlay", *autoPlay, &out->autoPlaySequenceId)) {
            return false;
        }
    }
    const picojson::value* rootNode = member(*root, "root");
    if (rootNode == nullptr) {
        return fail("document", "\"root\" is required");
    }
    return node("root", *rootNode, &out->root);
}

// The three required keys are looked up together, so one message covers whichever of them is
// missing. The values are then read left to right and the first bad one ends the reading.
// "chainedId", "callbacks" and "sounds" may be left out.
bool DescriptionReader::sequence(const std::string& where, const picojson::value& value, Sequence* out)
{
    const Object* sequence = nullptr;
    if (!object(where, value, &sequence)) {
        return false;
    }
    const picojson::value* name = member(*sequence, "name");
    const picojson::value* id = member(*sequence, "id");
    const picojson::value* duration = member(*sequence, "duration");
    if (name == nullptr || id == nullptr || duration == nullptr) {
        return fail(where, "\"name\", \"id\" and \"duration\" are required");
    }
    if (!text(where + ", name", *name, &out->name) || !integerInto(where + ", id", *id, &out->sequenceId) ||
        !real(where + ", duration", *duration, &out->duration)) {
        return false;
    }
    if (const picojson::value* chained = member(*sequence, "chainedId")) {
        if (!integerInto(where + ", chainedId", *chained, &out->chainedSequenceId)) {
            return false;
        }
    }
    return each(where, *sequence, "callbacks", &out->callbacks,
               [this](const std::string& at, const picojson::value& item, CallbackKeyframe* callback) {
                   const Object* fields = nullptr;
                   if (!object(at, item, &fields)) {
                       return false;
                   }
                   const picojson::value* when = member(*fields, "time");
                   const picojson::value* handler = member(*fields, "name");
                   const picojson::value* target = member(*fields, "target");
                   if (when == nullptr || handler == nullptr || target == nullptr) {
                       return fail(at, "\"time\", \"name\" and \"target\" are required");
                   }
                   // `this->` is needed because the local pointer `target` hides the method of the
                   // same name.
                   return real(at + ", time", *when, &callback->time) &&
                       text(at + ", name", *handler, &callback->name) &&
                       this->target(at + ", target", *target, &callback->targetType);
               }) &&
        each(where, *sequence, "sounds", &out->sounds,
            [this](const std::string& at, const picojson::value& item, SoundKeyframe* sound) {
                const Object* fields = nullptr;
                if (!object(at, item, &fields)) {
                    return false;
                }
                const picojson::value* when = member(*fields, "time");
                const picojson::value* file = member(*fields, "file");
                if (when == nullptr || file == nullptr) {
                    return fail(at, "\"time\" and \"file\" are required");
                }
                if (!real(at + ", time", *when, &sound->time) || !text(at + ", file", *file, &sound->file)) {
                    return false;
                }
                // The three optional sound settings differ only in key and destination, so they
                // share one loop. A key that is left out keeps the default SoundKeyframe gives it.
                const struct {
                    const char* key;
                    float* out;
                } optional[] = {{"pitch", &sound->pitch}, {"pan", &sound->pan}, {"gain", &sound->gain}};
                for (const auto& entry : optional) {
                    const picojson::value* given = member(*fields, entry.key);
                    if (given != nullptr && !real(at + ", " + entry.key, *given, entry.out)) {
                        return false;
                    }
                }
                return true;
            });
}

// Any word other than the two, including one in different case, is an error, and `out` is then not
// written.
bool DescriptionReader::target(const std::string& where, const picojson::value& value, uint32_t* out)
{
    std::string name;
    if (!text(where, value, &name)) {
        return false;
    }
    if (name == "root") {
        *out = kTargetRoot;
    } else if (name == "owner") {
        *out = kTargetOwner;
    } else {
        return fail(where, "\"root\" or \"owner\" is expected");
    }
    return true;
}

// Reads one node and, through readNode, its whole subtree: each() calls back into this method for
// every element of "children". The class name comes first because the error paths of everything
// below it include it.
bool DescriptionReader::node(const std::string& where, const picojson::value& value, Node* out)
{
    const Object* node = nullptr;
    if (!object(where, value, &node)) {
        return false;
    }
    const picojson::value* className = member(*node, "class");
    if (className == nullptr || !text(where + ", class", *className, &out->className)) {
        // Only the missing key needs a message here; when text() fails, it has already reported
        // the wrong type.
        return className == nullptr ? fail(where, "\"class\" is required") : false;
    }
    // From here on the path carries the class, as in "root (GxLayer), member", which makes a node
    // easier to find in a deep tree than indices alone.
    const std::string at = where + " (" + out->className + ")";
    if (const picojson::value* controller = member(*node, "controller")) {
        if (!text(at + ", controller", *controller, &out->controllerName)) {
            return false;
        }
    }
    // The binding is optional as a whole, but once given it needs both its target and its name.
    if (const picojson::value* memberOf = member(*node, "member")) {
        const Object* binding = nullptr;
        if (!object(at + ", member", *memberOf, &binding)) {
            return false;
        }
        const picojson::value* target = member(*binding, "target");
        const picojson::value* name = member(*binding, "name");
        if (target == nullptr || name == nullptr) {
            return fail(at + ", member", "\"target\" and \"name\" are required");
        }
        if (!this->target(at + ", member target", *target, &out->memberType) ||
            !text(at + ", member name", *name, &out->memberName)) {
            return false;
        }
    }
    // each() wants a callable taking path, item and slot, so these lambdas bind the member
    // functions to this reader. In readNode, `this->` also gets past the local variable `node`.
    const auto readTimeline = [this](const std::string& w, const picojson::value& item, NodeTimeline* timeline) {
        return this->timeline(w, item, timeline);
    };
    const auto readNode = [this](const std::string& w, const picojson::value& item, Node* child) {
        return this->node(w, item, child);
    };
    const picojson::value* regular = member(*node, "properties");
    const picojson::value* extra = member(*node, "extraProperties");
    // The && chain fixes the order: timelines, properties, extra properties, then children. The
    // first part that fails keeps the later ones from being read.
    return each(at, *node, "timelines", &out->timelines, readTimeline) &&
        (regular == nullptr || properties(at + ", properties", *regular, &out->properties)) &&
        (extra == nullptr || properties(at + ", extraProperties", *extra, &out->extraProperties)) &&
        each(at, *node, "children", &out->children, readNode);
}

// Works like each(), but takes the array itself and a path that already names the key, so
// "properties" and "extraProperties" share it. The third regular property of the root is reported
// as "root (GxLayer), properties 2".
bool DescriptionReader::properties(const std::string& where, const picojson::value& value, std::vector<Property>* out)
{
    const Array* items = nullptr;
    if (!array(where, value, &items)) {
        return false;
    }
    out->resize(items->size());
    for (size_t index = 0; index < items->size(); ++index) {
        if (!property(where + " " + std::to_string(index), (*items)[index], &(*out)[index])) {
            return false;
        }
    }
    return true;
}

// Leaves the index of the kind's row in `out`. After an unknown name `out` holds -1, so callers
// must return on false before they index kKindForms with it.
bool DescriptionReader::kind(const std::string& where, const Object& object, int* out)
{
    const picojson::value* kind = member(object, "kind");
    std::string name;
    if (kind == nullptr) {
        return fail(where, "\"kind\" is required");
    }
    if (!text(where + ", kind", *kind, &name)) {
        return false;
    }
    *out = propertyKindNamed(name);
    return *out >= 0 || fail(where + ", kind", "no property kind is called \"" + name + "\"");
}

// The kind has to be read before the value, because it selects the form the value is checked
// against. {"kind": "Position", "value": [10, 20, 0]} uses row 0, whose form "ffu" takes two
// floats and one unsigned number.
bool DescriptionReader::property(const std::string& where, const picojson::value& value, Property* out)
{
    const Object* property = nullptr;
    if (!object(where, value, &property)) {
        return false;
    }
    const picojson::value* name = member(*property, "name");
    if (name == nullptr || !text(where + ", name", *name, &out->name)) {
        return name == nullptr ? fail(where, "\"name\" is required") : false;
    }
    const std::string at = where + " (" + out->name + ")";
    if (!kind(at, *property, &out->kind)) {
        return false;
    }
    if (const picojson::value* platform = member(*property, "platform")) {
        long long code = 0;
        if (!integer(at + ", platform", *platform, &code)) {
            return false;
        }
        // Checked while the code is still a long long: after the cast to one byte, 256 would have
        // become 0 and passed unnoticed.
        if (code < 0 || code > kLargestByte) {
            return fail(at + ", platform", "0 to 255 is expected");
        }
        out->platform = static_cast<uint8_t>(code);
    }
    return fields(at + ", value", member(*property, "value"), kKindForms[out->kind].propertyFields, &out->value);
}

// Ties animated properties to a sequence by its id. "sequence" is required, while a timeline
// without "properties" is accepted and stays empty.
bool DescriptionReader::timeline(const std::string& where, const picojson::value& value, NodeTimeline* out)
{
    const Object* timeline = nullptr;
    if (!object(where, value, &timeline)) {
        return false;
    }
    const picojson::value* sequence = member(*timeline, "sequence");
    if (sequence == nullptr) {
        return fail(where, "\"sequence\" is required");
    }
    return integerInto(where + ", sequence", *sequence, &out->sequenceId) &&
        each(where, *timeline, "properties", &out->properties,
            [this](const std::string& w, const picojson::value& item, AnimatedProperty* animated) {
                return animatedProperty(w, item, animated);
            });
}

// The kind is given once for the property and applies to all its keyframes, so its keyframe form
// is looked up here and handed down with each of them.
bool DescriptionReader::animatedProperty(const std::string& where, const picojson::value& value, AnimatedProperty* out)
{
    const Object* animated = nullptr;
    if (!object(where, value, &animated)) {
        return false;
    }
    const picojson::value* name = member(*animated, "name");
    if (name == nullptr || !text(where + ", name", *name, &out->name)) {
        return name == nullptr ? fail(where, "\"name\" is required") : false;
    }
    const std::string at = where + " (" + out->name + ")";
    if (!kind(at, *animated, &out->kind)) {
        return false;
    }
    const char* form = kKindForms[out->kind].keyframeFields;
    // `form` is captured by value; it points into the constant table, so it stays valid for as
    // long as the lambda is used.
    return each(at, *animated, "keyframes", &out->keyframes,
        [this, form](const std::string& w, const picojson::value& item, Keyframe* keyframe) {
            return this->keyframe(w, item, form, keyframe);
        });
}

// "time" is required, "easing" and "option" are not. Whether "value" is required depends on the
// form: a "Color3" keyframe needs three bytes, a "Texture" keyframe must have none.
bool DescriptionReader::keyframe(const std::string& where, const picojson::value& value, const char* form, Keyframe* out)
{
    const Object* keyframe = nullptr;
    if (!object(where, value, &keyframe)) {
        return false;
    }
    const picojson::value* time = member(*keyframe, "time");
    if (time == nullptr || !real(where + ", time", *time, &out->time)) {
        return time == nullptr ? fail(where, "\"time\" is required") : false;
    }
    if (const picojson::value* easing = member(*keyframe, "easing")) {
        if (!integerInto(where + ", easing", *easing, &out->easingType)) {
            return false;
        }
    }
    if (const picojson::value* option = member(*keyframe, "option")) {
        if (!real(where + ", option", *option, &out->easingOption)) {
            return false;
        }
    }
    const picojson::value* given = member(*keyframe, "value");
    // An empty form must not go on to fields(), which insists on a value. A "value" given here is
    // refused rather than ignored, so it cannot be dropped unnoticed.
    if (form[0] == '\0') {
        return given == nullptr || fail(where + ", value", "this kind's keyframes carry no value");
    }
    return fields(where + ", value", given, form, &out->value);
}

// The form's length is the number of values and its letters their types, in order. With "tt",
// ["sheet", "image"] yields two strings, while an array of three is refused. The forms passed in
// are never empty: every property form has at least one letter, and keyframe() filters out the
// empty keyframe forms.
bool DescriptionReader::fields(const std::string& where, const picojson::value* value, const char* form, Fields* out)
{
    if (value == nullptr) {
        return fail(where, "a value is required");
    }
    const size_t count = std::strlen(form);
    out->assign(count, Field());
    // A single letter means the bare JSON value, so "Degrees" takes 90 and not [90].
    if (count == 1) {
        return field(where, *value, form[0], &(*out)[0]);
    }
    const Array* items = nullptr;
    if (!array(where, *value, &items)) {
        return false;
    }
    // Checked before the loop, which indexes both the array and the form up to `count`.
    if (items->size() != count) {
        return fail(where, std::to_string(count) + " values are expected");
    }
    for (size_t index = 0; index < count; ++index) {
        if (!field(where, (*items)[index], form[index], &(*out)[index])) {
            return false;
        }
    }
    return true;
}

// Converts one JSON value to the Field type its letter asks for. The comma expressions assign the
// field and then yield true, so the assignment runs only after the read and its checks have
// succeeded.
bool DescriptionReader::field(const std::string& where, const picojson::value& value, char letter, Field* out)
{
    long long whole = 0;
    float number = 0.0f;
    std::string words;
    bool flag = false;
    switch (letter) {
    case 'f':
        return real(where, value, &number) && (*out = floatField(number), true);
    case 'u':
        if (!integer(where, value, &whole)) {
            return false;
        }
        return whole >= 0 ? (*out = unsignedField(static_cast<uint32_t>(whole)), true)
                          : fail(where, "a whole number of 0 or more is expected");
    case 's':
        return integer(where, value, &whole) && (*out = signedField(static_cast<int32_t>(whole)), true);
    case 'b':
        if (!integer(where, value, &whole)) {
            return false;
        }
        return whole >= 0 && whole <= kLargestByte ? (*out = byteField(static_cast<uint8_t>(whole)), true)
                                                   : fail(where, "0 to 255 is expected");
    // A flag is stored as a byte field holding 1 or 0, the same field type as letter 'b'; only the
    // JSON it accepts differs.
    case 'B':
        return boolean(where, value, &flag) && (*out = byteField(flag ? 1 : 0), true);
    // Takes the letter 't'. A new letter in the table needs its own case above, or its values
    // would be read as text.
    default:
        return text(where, value, &words) && (*out = stringField(words), true);
    }
}

}  // namespace

// Linear search over the table, where the index found is the code. Callers must test for -1 before
// using the result as an index.
int propertyKindNamed(const std::string& name)
{
    for (size_t code = 0; code < std::size(kKindForms); ++code) {
        if (name == kKindForms[code].name) {
            return static_cast<int>(code);
        }
    }
    return -1;
}

// Text that is not valid JSON leaves `document` untouched. Once the text has parsed, the document
// is reset, so nothing from earlier use mixes with the new description; if reading then fails, it
// holds only what was read so far and should not be written out.
bool readDocumentJson(const std::string& text, Document* document, std::string* error)
{
    picojson::value root;
    if (!gxtool::parseJson(text, &root, error)) {
        return false;
    }
    *document = Document();
    return DescriptionReader(error).document(root, document);
}

}  // namespace gxbi
