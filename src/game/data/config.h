#pragma once

#include <array>
#include <string>

namespace game {

// The game's fixed tables: obscured-store key names, difficulty tables, strength and economy factors,
// limits and name lists. Inline constants, so they are ready before any other static initialiser that
// includes this header reads them.
class Config {
public:
    Config() = delete;

    // Obscured-store keys. Per-hero keys are built by DataKeys.
    static inline const std::string PP_AppReviewed = "AppReviewed";
    static inline const std::string PP_Orange_Count = "OC";
    static inline const std::string PP_Tutorial_Index = "TutorialInd";
    static inline const std::string PP_CityLevel_Index = "CityLVL";
    static inline const std::string PP_SelectedCharacter_ID = "SelectedCHid";
    static inline const std::string PP_Character = "CH";
    static inline const std::string PP_CharacterHealthUpgradeCount = ".ChHUC";
    static inline const std::string PP_CharacterPunchPowerUpgradeCount = ".ChPPUC";
    static inline const std::string PP_CharacterKickPowerUpgradeCount = ".ChKPUC";
    static inline const std::string PP_CharacterWeaponTecniqueUpgradeCount = ".ChWTUC";
    static inline const std::string PP_Music = "Mu";
    static inline const std::string PP_Sound = "So";
    static inline const std::string PP_DynmJoy = "Dj";
    // Plain store: 1 keeps the on-screen controls shown while a keyboard or controller is used.
    static inline const std::string PP_TouchAlways = "TouchAlways";
    static inline const std::string PP_Haptic = "Ha";
    static inline const std::string PP_Diffuculty = "DIFF";

    // Indexed by difficulty 0..3, the value saved under "DIFF".
    static constexpr int CityTotalLevel = 48;
    static inline const std::array<std::string, 4> Diffuculties = {"Easy", "Normal", "Hard", "Insane"};
    static inline const std::array<std::string, 4> LevelDiffucultyPrefix = {"", "n", "h", "i"};
    static constexpr std::array<float, 4> DiffucultyMultiplayers = {1.0f, 1.5f, 2.0f, 3.0f};

    // Base strengths at level 1; every value grows by LevelValuesMultiplyer per level.
    static constexpr float EnemyPower = 1.6f;
    static constexpr float EnemyWeaponTeqnique = 0.2f;
    static constexpr float EnemyHealth = 4.8f;
    static constexpr float BossPower = 2.4f;
    static constexpr float BossWeaponTeqnique = 0.3f;
    static constexpr float BossHealth = 20.0f;
    static constexpr float SPBossPower = 4.0f;
    static constexpr float SPBossWeaponTeqnique = 0.5f;
    static constexpr float SPBossHealth = 45.0f;
    static constexpr float ArcadeLevelFixedEnemyHealth = 1.6f;
    static constexpr float DropCrateDamage = 0.25f;
    static constexpr float LevelValuesMultiplyer = 0.05f;

    // Economy and limits.
    static constexpr float LevelOrangeMultiplyer = 0.05f;
    static constexpr float LevelOrangeCount = 40.0f;
    static constexpr int MaximumSpawnOrangeCount = 5;
    static constexpr int MaximumUpgradeCount = 5;
    // Single-stat upgrades go on past MaximumUpgradeCount; a saved count beyond this reads as this.
    static constexpr int MaximumUpgradeSteps = 1000;
    static constexpr float MaximumPlayerHealth = 72.5f;
    static constexpr float MaximumPlayerWeaponTecnique = 5.0f;
    static constexpr float MaximumPlayerPunchPower = 24.0f;
    static constexpr float MaximumPlayerKickPower = 24.0f;
    // Impulses are force vector x fixed step x this.
    static constexpr float FORCE_MULTIPLYER = 13000.0f;

    static inline const std::array<std::string, 13> MaleNames = {
        "Anthony", "Brian", "Chris", "Daniel", "David",  "George", "James",
        "Jeff",    "John",  "Mark",  "Robert", "Steven", "Thomas"};
    static inline const std::array<std::string, 13> FemaleNames = {
        "Ashley", "Britany", "Christian", "Daniela", "Angel",  "Giselle", "Jennifer",
        "Sarah",  "Sandra",  "Mery",      "Rose",    "Summer", "Tiffany"};
    // Indexed by weapon number; 0 is bare hands, the others name templates under "items/".
    static inline const std::array<std::string, 8> WeaponNames = {
        "0", "1BaseBallBat", "2Wrench", "3Crowbar", "4Hammer", "5Mallet", "6Knife", "7Gun"};
};

} // namespace game
