#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class ObjectTemplate;
}

namespace game {

class EnemyControl;

// An enemy standing at a fixed place from the start of its wave.
struct StillEnemy {
    void Fields(engine::FieldVisitor& visitor);

    engine::ObjectTemplate* _enemy = nullptr;
    // World position where it is created.
    engine::Vec3 _position{0, 0, 0};
};

// A weapon that arriving enemies may be handed, with its chance in percent.
struct GiveWeapon {
    void Fields(engine::FieldVisitor& visitor);

    // Index into Config::WeaponNames; 0 (bare hands) names no weapon and is refused.
    int _weapon = 0;
    int _percent = 0;
};

// The contents of the level's falling supply crates; read by the crate drops.
struct DropCrate {
    void Fields(engine::FieldVisitor& visitor);

    // Percent chance of a banana in a crate.
    int _bananaChance = 50;
    // Weapon numbers one of which may come out, and the percent chance that one does.
    std::vector<int> _weapons;
    int _spawnChance = 0;
};

// One wave: still enemies first, then side-entering enemies a few at a time, then the bosses together.
struct Wave {
    void Fields(engine::FieldVisitor& visitor);

    int _maxSpawnEnemyCount = 2;
    std::vector<StillEnemy> stillEnemies;
    std::vector<engine::ObjectTemplate*> waweEnemies;
    std::vector<engine::ObjectTemplate*> bossEnemies;
    // The created enemies of each group, filled when the hero is activated.
    std::vector<engine::Ref<EnemyControl>> _stillEnemies;
    std::vector<engine::Ref<EnemyControl>> _waveEnemies;
    std::vector<engine::Ref<EnemyControl>> _bossEnemies;
    // Where the wave ends along the level: the camera's right limit while it runs.
    float _endPoint = 10;
};

// One level's design (editor data only): its waves, limits, crates, the weapons handed out and its kind.
class LevelDesignScript : public engine::Behaviour {
    KA_COMPONENT(LevelDesignScript)
public:
    // Besides reading the fields, refuses a design the fight cannot play: a wave with no enemy at all,
    // an end point left of the start point or of the wave before, a still enemy outside the depth
    // limits, a handed-out weapon that names no weapon template.
    void Fields(engine::FieldVisitor& visitor) override;

    int _diffuculty = 0;
    int _level = 1;
    bool _specialBossScene = false;
    engine::Vec3 _handleOffset{0, 0, 0};
    std::vector<GiveWeapon> _giveWeapons;
    int _dropPercent = 0;
    float _dropCratefreqSecond = 1;
    float _dropCreateDamage = 0;
    DropCrate _dropCrate;
    float _down = 3;
    float _up = -3;
    float _startPoint = 0;
    std::vector<Wave> _waves;
    float _timer = 0;

private:
    void CheckPlayable(engine::FieldVisitor& visitor);
};

} // namespace game
