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

// Runs a statement; false when it fails.
inline bool run(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.execute();
}

}  // namespace gx::test
