#include "fighter_fixture.h"

#include "app/registration.h"

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/orange.h"
#include "game/level/game_play_manager.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace fighter_test {
namespace {

using game::AnimStates;

template <typename T> T* Named(const engine::World& world, const char* name) {
    engine::GameObject* object = world.Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// The break yard demo as the game binary runs it: a punch opens the crate, its oranges are
// collected, the barrel behind the hero is lifted and thrown into Dummy.
TEST(BreakYard, TheDemoBreaksACrateCollectsItsOrangesAndThrowsABarrelIntoDummy) {
    engine::World yard;
    ASSERT_TRUE(StartDemo(yard, "BreakYard", "break_yard.txt"));
    auto* hero = Named<game::CharacterControl>(yard, "Strand");
    auto* dummy = Named<game::CharacterControl>(yard, "Dummy");
    engine::Ref<game::BreakableObj> crate = Named<game::BreakableObj>(yard, "Crate");
    engine::Ref<game::BreakableObj> barrel = Named<game::BreakableObj>(yard, "Barrel");
    const auto* manager = yard.FindObjectOfType<game::GamePlayManager>();
    ASSERT_TRUE(hero && dummy && crate && barrel && manager);
    const int crateOranges = crate->_orangeCount;
    ASSERT_GT(crateOranges, 0);
    const int balance = manager->_totalOranges;
    const float dummyHealth = dummy->_currentHealth;

    std::optional<int> crateBroken, collected, lifted, thrown, barrelBroken;
    AnimStates heroWhenCrateBroke = AnimStates::IDLE;
    float barrelHeightAtBreak = 0, barrelHeight = 0;
    for (int i = 1; i < 300; ++i) {
        barrelHeight = barrel->transform().Position().y;
        yard.Frame(testing_support::TestWorld::FrameDelta);
        if (!crateBroken && crate->Broken()) {
            crateBroken = i;
            heroWhenCrateBroke = hero->_state;
        }
        if (!collected && manager->_collectedOranges > 0) {
            collected = i;
        }
        if (!lifted && hero->_lifting && barrel->_lifted) {
            lifted = i;
        }
        if (!thrown && barrel->_throwed && !barrel->_lifted) {
            thrown = i;
        }
        if (!barrelBroken && barrel->Broken()) {
            barrelBroken = i;
            barrelHeightAtBreak = barrelHeight;
        }
    }
    ASSERT_TRUE(crateBroken && collected && lifted && thrown && barrelBroken);
    EXPECT_EQ(heroWhenCrateBroke, AnimStates::ATTACK); // broken by the punch
    // Collectable a second after they jumped out, then all taken: 5 per unit on the balance.
    EXPECT_GE(*collected - *crateBroken, 60);
    EXPECT_EQ(manager->_collectedOranges, 5 * crateOranges);
    EXPECT_EQ(manager->_totalOranges, balance + 5 * crateOranges);
    EXPECT_LT(*collected, *lifted);
    EXPECT_LT(*lifted, *thrown);
    // The barrel broke on Dummy in the air, and hurt him.
    EXPECT_GT(barrelHeightAtBreak, 0.4f);
    EXPECT_FLOAT_EQ(dummyHealth - dummy->_currentHealth, barrel->_currentDamage);
    EXPECT_GT(barrel->_currentDamage, 0);
    EXPECT_FALSE(hero->_lifting);
}

} // namespace
} // namespace fighter_test
