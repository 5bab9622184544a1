// Texts of the master data that carry places for values ("%d匹出荷しました。", "あたらしいなかま %s
// が生まれました"). The texts come from a file beside the program, so they are never handed to
// printf: a place takes the next value as text whatever its letter, a place without a value
// left becomes empty, and anything else stays as written.
#pragma once

#include <vector>
#include <string>

// Replaces each place, "%s", "%d", "%i" or "%u" (with optional flags and a width between the
// percent sign and the letter, which are dropped), by the next of the values in order, and each
// "%%" by "%".
std::string formatMessage(const std::string& format, const std::vector<std::string>& values);
