/*
 * Finds a part by name with a linear scan, so copies sharing a name yield the first.
 */
#include "tools/creatures/Figure.h"

namespace creatures {

int Figure::find(const std::string& name) const
{
    for (size_t index = 0; index < parts.size(); ++index) {
        if (parts[index].name == name) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace creatures
