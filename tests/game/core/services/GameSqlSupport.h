// The tests' reads and writes of the game's database, on the game's own connection.
#pragma once

#include <string>

#include "game/core/services/SqlStatement.h"

namespace gx::test {

// The first column of the first row of a query, or -1 when no row comes back.
inline int queryInt(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.step() ? statement.getIntAt(0) : -1;
}

inline double queryDouble(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.step() ? statement.getDoubleAt(0) : -1.0;
}

// The first column of the first row as text ("integer" for a typeof, every digit of a 64-bit
// number), or "(no row)".
inline std::string queryText(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.step() ? statement.getTextAt(0) : "(no row)";
}

// Runs a statement; false when it fails.
inline bool run(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.execute();
}

}  // namespace gx::test
