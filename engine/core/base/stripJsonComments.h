// The master data may carry comments, which JSON does not allow: line comments from two slashes
// to the end of the line, and block comments from slash-asterisk to asterisk-slash. This removes
// them before the text is parsed. Every line break survives, inside block comments too, so the
// line numbers of a parse error are the file's line numbers. Text inside quoted strings (a web
// address with two slashes) is left alone; a backslash in a string escapes the next character.
#pragma once

#include <string>

// Removes the comments from the text in place. A comment that runs to the end of the text is
// removed to the end.
void stripJsonComments(std::string& text);
