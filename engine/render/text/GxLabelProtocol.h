// GxLabelProtocol: the text of a label, whatever draws it. The character-map, bitmap-font and
// system-font labels implement it, so buttons and scene files set and read a title through it
// without knowing the label's kind.
#pragma once

namespace gx {

class GxLabelProtocol {
public:
    virtual ~GxLabelProtocol() = default;
    // UTF-8 text; null counts as empty.
    virtual void setString(const char* text) = 0;
    // UTF-8 text, valid until the next setString.
    virtual const char* getString() const = 0;
};

}  // namespace gx
