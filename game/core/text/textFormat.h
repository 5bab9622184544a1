// Composing the game's texts from the format texts of the master data ("%d匹出荷しました。",
// "あたらしいなかま %s が生まれました"). The formats come from a file shipped beside the program,
// so they are read as data, never handed to printf: each directive takes the next argument only
// when the argument is of its kind (an integer for %d, %i and %u, a text for %s), and the
// positional form %1% ... %9% takes that argument of either kind. The flags "-+ 0" of a number, "-"
// of a text, and a width of up to three digits are honoured. Everything else (an unknown directive such as %n or %x, a directive of the
// other kind, one without an argument left) stands in the text as it was written, so no format
// can overrun the result or misread an argument. "%%" is a percent sign.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// One argument of a format: an integer or a text.
class TextArgument {
public:
    TextArgument(int number)
        : m_isText(false)
        , m_number(number)
    {
    }
    TextArgument(std::string text)
        : m_isText(true)
        , m_text(std::move(text))
    {
    }
    TextArgument(const char* text)
        : TextArgument(std::string(text != nullptr ? text : ""))
    {
    }

    bool isText() const { return m_isText; }
    int number() const { return m_number; }
    const std::string& text() const { return m_text; }

private:
    bool m_isText;
    int m_number = 0;
    std::string m_text;
};

std::string formatText(const std::string& format, std::initializer_list<TextArgument> arguments);
