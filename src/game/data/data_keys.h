#pragma once

#include <string>

namespace game {

// Composite preference keys, built fresh at each use. Upgrade counts put the hero id first
// ("0.ChHUC"); every other per-hero key puts it last ("CH0", "weapon_using_player_0").
class DataKeys {
public:
    DataKeys() = delete;

    // Obscured store.
    // Highest opened level of a difficulty: "CityLVL" for Easy, "CityLVLn", "CityLVLh", "CityLVLi".
    // A difficulty outside 0..3 (a stored value edited by hand) counts as Easy.
    static std::string CityLevel(int difficulty);
    static std::string Character(int heroId);
    static std::string HealthUpgradeCount(int heroId);
    static std::string PunchPowerUpgradeCount(int heroId);
    static std::string KickPowerUpgradeCount(int heroId);
    static std::string WeaponTecniqueUpgradeCount(int heroId);

    // Plain store, per hero.
    static std::string WeaponUsingPlayer(int heroId);
    static std::string DataWeaponPlayer(int heroId);
    static std::string DataVideoWeaponPlayer(int heroId);
    static std::string SkillSettingsPlayer(int heroId);
    static std::string SkillPlayer(int heroId);
    static std::string CountVideoSkillP(int heroId);
    static std::string CountVideoP(int heroId);

    // Plain store, single keys.
    static inline const std::string DateTime = "datetime";
    static inline const std::string Day = "day";
    static inline const std::string FirstOpenApp = "first_open_app";
    static inline const std::string TotalTaichiThreshold = "total_taichi_threshold";
    static inline const std::string NotificationData = "notification_data";
    // Saved copies of the remote configuration.
    static inline const std::string TaichiThreshold = "taichi_threshold";
    static inline const std::string IsShowBanner = "isShowBanner";
    static inline const std::string IsShowOpenAds = "isShowOpenAds";
    static inline const std::string SuperBonusEnable = "superBonusEnable";
    static inline const std::string EndWavePopup = "endWavePopup";
    static inline const std::string LevelShowEndwave = "levelShowEndwave";
    static inline const std::string LevelShowInFirstWave = "levelShowInFirstWave";
    static inline const std::string DataNetwork = "dataNetwork";
    static inline const std::string AdsConfig = "ads_config";

    // The valid difficulty index for a stored one, clamped to 0..3 (a hand-edited 7 is Insane).
    static int ValidDifficulty(int difficulty);
};

} // namespace game
