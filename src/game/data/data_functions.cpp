/*
 * Gives typed access to the obscured store, where an absent key reads as zero, and reduces two
 * kinds of stored number to a valid difficulty or a 0/1 switch.
 */
#include "game/data/data_functions.h"

#include "engine/prefs/obscured_prefs.h"
#include "game/data/config.h"
#include "game/data/data_keys.h"

namespace game {

void DataFunctions::SaveData(std::string_view key, int value) {
    engine::ObscuredPrefs::SetInt(key, value);
}

void DataFunctions::SaveData(std::string_view key, float value) {
    engine::ObscuredPrefs::SetFloat(key, value);
}

int DataFunctions::GetIntData(std::string_view key) {
    return engine::ObscuredPrefs::GetInt(key, 0);
}

float DataFunctions::GetFloatData(std::string_view key) {
    return engine::ObscuredPrefs::GetFloat(key, 0.0f);
}

// A stored 7 returns 3 and a stored -1 returns 0; with nothing saved the result is 0, Easy.
int DataFunctions::SavedDifficulty() {
    return DataKeys::ValidDifficulty(GetIntData(Config::PP_Diffuculty));
}

int DataFunctions::SavedSwitch(std::string_view key) {
    return GetIntData(key) == 0 ? 0 : 1;
}

bool DataFunctions::HasData(std::string_view key) {
    return engine::ObscuredPrefs::HasKey(key);
}

void DataFunctions::DeleteAll() {
    engine::ObscuredPrefs::DeleteAll();
}

} // namespace game
