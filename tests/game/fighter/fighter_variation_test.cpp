// Ordinary enemies told apart: each place of a wave wears its own palette and accessory, chosen
// without the game's random numbers, and the figure shows it.
#include "fighter_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/graphics/figure.h"
#include "game/fighter/fighter_variation.h"

#include <set>
#include <utility>

namespace fighter_test {
namespace {

using game::FighterVariation;

TEST(FighterVariationChoice, NoTwoPlacesOfAWaveLookAlikeAndNoRandomNumberIsDrawn) {
    engine::Random::Global().Seed(11);
    // A separate generator with the same seed gives the number that the global one must still
    // return at the end. A single draw inside Choose would shift the global sequence and show as a
    // different number.
    const uint32_t expected = engine::Random(11).NextU32();
    for (const auto& [level, wave] :
         {std::pair{1, 0}, std::pair{14, 1}, std::pair{47, 2}, std::pair{999, 3}}) {
        SCOPED_TRACE(std::to_string(level) + "/" + std::to_string(wave));
        // Both sets start empty for each level and wave, so looks may repeat between waves but not
        // within one.
        std::set<std::pair<int, int>> looks;
        std::set<int> palettes;
        for (int place = 0; place < 16; ++place) {
            const game::VariationChoice chosen = FighterVariation::Choose(level, wave, place);
            EXPECT_TRUE(looks.insert({chosen.palette, chosen.accessory}).second) << "place " << place;
            // Palettes must all differ while there are enough of them. Later places may wear a
            // palette again, but then with another accessory, as the check on the pair demands.
            if (place < FighterVariation::Palettes) {
                EXPECT_TRUE(palettes.insert(chosen.palette).second) << "place " << place;
            }
            // The same level, wave and place must give the same choice again, including the name,
            // which the uniqueness checks leave out.
            const game::VariationChoice again = FighterVariation::Choose(level, wave, place);
            EXPECT_EQ(again.palette, chosen.palette);
            EXPECT_EQ(again.accessory, chosen.accessory);
            EXPECT_EQ(again.nameIndex, chosen.nameIndex);
        }
    }
    EXPECT_EQ(engine::Random::Global().NextU32(), expected) << "the game's random numbers were drawn";
}

class FighterVariationLook : public FighterTest {};

TEST_F(FighterVariationLook, TheFigureWearsThePaletteAndTheAccessoryParts) {
    game::CharacterControl* thug = Spawn("Fighters/ThugLight", engine::Vec3(3, 0, 0));
    ASSERT_NE(thug, nullptr);
    auto* look = thug->gameObject().GetComponentInChildren<engine::FigureLook>(true);
    ASSERT_NE(look, nullptr);
    auto partsOf = [&] {
        std::vector<engine::FigurePart*> parts;
        thug->gameObject().GetComponentsInChildren(parts, true);
        return parts.size();
    };
    const size_t plain = partsOf();
    std::set<std::string> keys;
    std::vector<engine::Color> primaries;
    for (int place = 0; place < 2; ++place) {
        game::VariationChoice chosen = FighterVariation::Choose(14, 1, place);
        // Both places get the jacket whatever Choose picked, so each pass has parts to add and the
        // two looks can differ only in the rest of the choice.
        chosen.accessory = static_cast<int>(FighterVariation::Accessory::Jacket);
        // Counted afresh in each pass, so the second look has to add parts to the figure as it
        // stands after the first, not merely exceed the plain one.
        const size_t parts = partsOf();
        const FighterVariation* variation = FighterVariation::Apply(thug->gameObject(), chosen);
        ASSERT_NE(variation, nullptr);
        keys.insert(variation->Key());
        EXPECT_GT(partsOf(), parts) << "the jacket's panels are on the figure";
        EXPECT_FALSE(variation->Name(false).empty());
        primaries.push_back(look->SlotColor(engine::FigureSlot::Primary));
    }
    EXPECT_GT(partsOf(), plain);
    // Both entries exist here, since a failed ASSERT_NE in the loop would have left the test. One
    // differing channel is enough to pass.
    EXPECT_FALSE(primaries[0].r == primaries[1].r && primaries[0].g == primaries[1].g &&
                 primaries[0].b == primaries[1].b)
        << "two places, two palettes";
    EXPECT_EQ(keys.size(), 2u) << "portraits of two variations are kept apart";
}

} // namespace
} // namespace fighter_test
