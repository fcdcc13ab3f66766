/*
 * Maps a value's variant index to a name; table order follows PrefValue.
 */
#include "engine/prefs/pref_entry.h"

namespace engine {

const char* PrefKindName(const PrefValue& value) {
    static constexpr const char* names[] = {"int", "float", "string"};
    return names[value.index()];
}

} // namespace engine
