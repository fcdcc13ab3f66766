#include "fighter_fixture.h"

#include "engine/graphics/particle_system.h"

#include <glm/geometric.hpp>

namespace fighter_test {
namespace {

using game::CharacterControl;

// The dust of a jump and of a landing puffs under the fighter, the first time as every time.
TEST_F(FighterTest, DustPuffsUnderTheFighterFromTheFirstJumpOn) {
    CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(3, 0, -2));
    ASSERT_NE(fighter, nullptr);
    Activate(*fighter);
    world.Step(10);
    for (int jump = 0; jump < 2; ++jump) {
        SCOPED_TRACE(jump);
        fighter->Jump();
        bool sawJumpDust = false;
        bool sawLandDust = false;
        for (int frame = 0; frame < 120; ++frame) {
            world.Step();
            const engine::Vec3 feet = fighter->transform().Position();
            for (auto [effect, seen] : {std::pair{fighter->DustEffectJump.Get(), &sawJumpDust},
                                        std::pair{fighter->DustEffectLand.Get(), &sawLandDust}}) {
                ASSERT_NE(effect, nullptr);
                const auto* dust = effect->GetComponent<engine::ParticleSystem>();
                if (!effect->ActiveInHierarchy() || dust == nullptr) {
                    continue;
                }
                for (int i = 0; i < dust->AliveCount(); ++i) {
                    const engine::Vec3 at = dust->ParticleAt(i).position;
                    // Particles fly off, but never from the world origin 3.6 m away.
                    EXPECT_LT(glm::length(engine::Vec3(at.x - feet.x, 0, at.z - feet.z)), 2.0f)
                        << "particle " << i << " at " << at.x << ", " << at.z;
                    *seen = true;
                }
            }
        }
        EXPECT_TRUE(sawJumpDust);
        EXPECT_TRUE(sawLandDust);
    }
}

} // namespace
} // namespace fighter_test
