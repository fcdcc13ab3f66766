// The skill panel of the menu: the loadout shown and changed, buying in order by oranges and by
// videos, the tutorial's steps, and a bought skill found in the fight.
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/data/skill_loadout.h"
#include "game/fighter/character_control.h"
#include "game/menu/skill_panel.h"
#include "game/menu/skill_player_settings.h"
#include "game/menu/skill_preview.h"
#include "game/menu/skill_settings.h"
#include "game/menu/skill_stage.h"
#include "game/menu/skill_widgets.h"
#include "game/menu/tutorial_controller.h"
#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace menu_testing;
using game::SkillPanel;
using game::SkillSettings;

// The entry's index is the skill and position is its place in the bar. State 1 is equipped, 0 is
// owned but in no place, -1 is not owned yet. Here skills 0 and 1 sit in places 0 and 1, skill 2
// is owned and waiting, and skill 3 is locked.
constexpr const char* PartLoadout =
    R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},{"state":0,"position":-1},{"state":-1,"position":-1}]})";

// OpenPanel fills in shop and loadout, which are null until then, so the tapping and reading
// helpers that use them work after it has run.
class SkillShop : public MainMenu {
public:
    // Returns void because the ASSERT macros need that. A failed one ends this helper, not the
    // test that called it.
    void OpenPanel() {
        world.StepSeconds(1.5f); // the screen fades in and takes touches no longer
        InFrame([&] { menu->OpenCloseSkillPanel(menu->mainMenuButton.Get()); });
        shop = menu->SkillShop();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(shop->gameObject().ActiveInHierarchy());
        loadout = shop->skillSettings.Get();
        ASSERT_NE(loadout, nullptr);
    }
    // Counts bar places, while TapEntry counts the hero's skills. Once skills have been moved the
    // same number means different things to the two.
    void TapPlace(int i) { Tap(loadout->iconSkillUsing[static_cast<size_t>(i)].Get()); }
    void TapEntry(int i) { Tap(&loadout->imageSkillBG[static_cast<size_t>(i)]->gameObject()); }
    // "absent" tells a key that was not written apart from one holding an empty text.
    std::string Saved(int hero = Strand) const {
        return engine::PlayerPrefs::GetString(game::SkillLoadoutKey(hero), "absent");
    }
    // The skill bar icon each bar place shows, "?" for the question mark, "-" for nothing.
    std::string Places() const {
        // A filled place is reported by its icon whether or not the mark is on. A space follows
        // each place, so the expected texts end in a space.
        std::string shown;
        for (const auto& place : loadout->iconSkillUsing) {
            const std::string icon = game::skill_widgets::ShownSkillIcon(*place);
            const bool mark = place->transform().Find(SkillSettings::QuestionMark)->gameObject().ActiveSelf();
            shown += (icon.empty() ? (mark ? "?" : "-") : icon) + " ";
        }
        return shown;
    }
    // Reads the object's own switch and not its parents', so a part of a closed panel can still
    // count as on.
    static bool On(const engine::Ref<engine::GameObject>& object) { return object.Get()->ActiveSelf(); }
    // "dark Strand3": the look and name of the icon `holder` shows.
    static std::string Icon(const engine::GameObject& holder) {
        using game::skill_widgets::SkillIconLook;
        // Whatever is not Dark reads as "light", an empty holder included, so the icon's name has
        // to be compared as well.
        const bool dark = game::skill_widgets::ShownSkillIconLook(holder) == SkillIconLook::Dark;
        return std::string(dark ? "dark " : "light ") + game::skill_widgets::ShownSkillIcon(holder);
    }
    // j counts the skills for sale, whereas EntryIcon counts all the hero's skills. For Strand,
    // shop entry 0 and loadout entry 3 are the same skill.
    std::string ShopIcon(int j) const { return Icon(*shop->skillsImage[static_cast<size_t>(j)]); }
    std::string EntryIcon(int i) const {
        return Icon(loadout->imageSkillBG[static_cast<size_t>(i)]->gameObject());
    }

    SkillPanel* shop = nullptr;
    SkillSettings* loadout = nullptr;
};

TEST_F(SkillShop, TheSavedLoadoutShowsFilledPlacesTheQuestionMarkAndLocks) {
    engine::PlayerPrefs::SetString(game::SkillLoadoutKey(Strand), PartLoadout);
    Open();
    OpenPanel();
    // The mark stands on the first empty place. Places 2 and 3 are both empty here, so 2 shows "?"
    // and 3 shows nothing but its lock.
    EXPECT_EQ(Places(), "Strand0 Strand1 ? - ");
    EXPECT_FALSE(On(loadout->iconLock[2]));
    EXPECT_TRUE(On(loadout->iconLock[3]));
    EXPECT_EQ(Saved(), PartLoadout) << "read as saved, written back byte for byte";
}

TEST_F(SkillShop, TwoPlacesSwapAndAPlaceThenAnOwnedSkillEquipsIt) {
    engine::PlayerPrefs::SetString(game::SkillLoadoutKey(Strand), PartLoadout);
    Open();
    OpenPanel();
    // The first tap chooses a place and the second one acts on that choice, so the order of the
    // pair matters throughout this test.
    TapPlace(0);
    TapPlace(1);
    EXPECT_EQ(Places(), "Strand1 Strand0 ? - ");
    EXPECT_EQ(
        Saved(),
        R"({"listSkillStates":[{"state":1,"position":1},{"state":1,"position":0},{"state":0,"position":-1},{"state":-1,"position":-1}]})");
    // An empty place, then the owned skill: it goes there.
    TapPlace(3);
    TapEntry(2);
    // Place 2 keeps the mark although no owned skill is left over, because the mark follows the
    // first empty place and not the waiting skills.
    EXPECT_EQ(Places(), "Strand1 Strand0 ? Strand2 ");
    // A filled place, then an owned skill: the old one comes out.
    engine::PlayerPrefs::SetString(game::SkillLoadoutKey(Strand), PartLoadout);
    // Reads the store again, so this case starts from PartLoadout and not from the bar that the
    // taps above left behind.
    InFrame([&] { loadout->GetData(); });
    TapPlace(1);
    TapEntry(2);
    // Skill 2 takes place 1, and skill 1, which was there, falls back to state 0 with position -1.
    // It stays owned.
    EXPECT_EQ(
        Saved(),
        R"({"listSkillStates":[{"state":1,"position":0},{"state":0,"position":-1},{"state":1,"position":1},{"state":-1,"position":-1}]})");
    // Locked and equipped skills take no tap; a filled place onto an empty one moves.
    TapPlace(0);
    TapEntry(3);
    // Entry 0 is the skill already in the chosen place, and entry 3 is locked. Neither tap may end
    // the choice, which the next check reads from isSelecting.
    TapEntry(1 - 1);
    EXPECT_TRUE(loadout->isSelecting);
    TapPlace(3);
    // Skill 0 moved from place 0 to place 3. Places 0 and 2 are now empty, and the mark has gone
    // to place 0 as the first of them.
    EXPECT_EQ(Places(), "? Strand2 - Strand0 ");
}

TEST_F(SkillShop, BuyingByOrangesOwnsTheSkillWithoutEquippingIt) {
    // Fifty short of the price of 200, so the buy button shows but a click leads to the popup for
    // free coins.
    SetOranges(150);
    Open();
    OpenPanel();
    EXPECT_TRUE(On(shop->btBuy));
    EXPECT_EQ(TextOf(shop->textPriceSkill), "200");
    // Compares red with green instead of an exact colour, so the shade may be tuned as long as it
    // stays clearly red.
    EXPECT_GT(shop->textPriceSkill->GetColor().r, 3 * shop->textPriceSkill->GetColor().g) << "red: too dear";
    EXPECT_FALSE(On(shop->textPriceObject));
    InFrame([&] { shop->OnClickUnlockSkill(); });
    EXPECT_TRUE(Shown(menu->popupFreeCoins)) << "too few oranges";
    EXPECT_EQ(shop->Bought(), 0);
    SetOranges(500);
    Restart();
    // Has to follow Restart, because shop and loadout point into the scene opened before it and
    // are fetched anew here.
    OpenPanel();
    // Full green rules out the red of the unaffordable price.
    EXPECT_EQ(shop->textPriceSkill->GetColor().g, 1) << "the balance pays: white";
    EXPECT_EQ(ShopIcon(0), "dark Strand3") << "not bought yet";
    EXPECT_EQ(EntryIcon(3), "dark Strand3");
    EXPECT_EQ(EntryIcon(0), "light Strand0");
    InFrame([&] { shop->OnClickUnlockSkill(); });
    // A second click a frame after the first must not charge again: 500 less one price of 200 is
    // 300, where two sales would leave 100.
    InFrame([&] { shop->OnClickUnlockSkill(); });
    world.StepSeconds(1);
    EXPECT_EQ(shop->Bought(), 1);
    EXPECT_EQ(ShopIcon(0), "light Strand3") << "owned: full colour";
    EXPECT_EQ(EntryIcon(3), "light Strand3");
    EXPECT_EQ(menu->_orangeCount, 300) << "sold once";
    // One skill is for sale, so after the sale there is nothing left to buy.
    EXPECT_FALSE(On(shop->btBuy));
    // Skill 3 goes from locked to state 0 with position -1. Place 3 stays empty although it is
    // free, since equipping is left to the player.
    EXPECT_EQ(
        Saved(),
        R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},{"state":1,"position":2},{"state":0,"position":-1}]})");
    // Two clicks and one sale, so one event.
    EXPECT_EQ(Events("Unlock_Skill"), 1);
}

TEST_F(SkillShop, ASkillPricedThreeTakesThreeVideosAndTheCountStartsAgain) {
    Open();
    OpenPanel();
    // Prices as low as these are paid in videos, three for the first skill and two for the second.
    // The lists are changed after the panel has opened, so CheckSkillEnable is called below to
    // bring the display up to date.
    shop->skillPlayers[0].priceSkill = {3, 2};
    // A second skill to sell.
    for (auto* list : {&shop->skillPlayers[0].skillSpriteBlack, &shop->skillPlayers[0].skillSpriteWhite,
                       &shop->skillPlayers[0].names}) {
        // These lists cover all of the hero's skills, not just those for sale. The entry added
        // behind Strand's four therefore belongs to the second skill sold.
        list->push_back("Bastion0");
    }
    InFrame([&] { shop->CheckSkillEnable(shop->Bought()); });
    // The text reads watched, then needed: no video of three so far.
    EXPECT_EQ(TextOf(shop->textPriceSkill), "0 3");
    // Beyond the next skill: the message and no buy button.
    InFrame([&] { shop->OnClickSkill(1); });
    EXPECT_TRUE(On(shop->unlockPreviousSkill));
    EXPECT_FALSE(On(shop->btBuy));
    // Two skills are for sale, numbered 0 and 1, so 2 lies past the end and gets the coming soon
    // text in place of the unlock message.
    InFrame([&] { shop->OnClickSkill(2); });
    EXPECT_TRUE(On(shop->comingsoonText));
    // Goes back to the skill next in order, as the clicks above left the panel on one that cannot
    // be bought.
    InFrame([&] { shop->OnClickSkill(0); });
    WaitForVideos();
    // One click pays one video. The skill stays unbought through videos 1 and 2 and changes hands
    // on the third.
    for (int video = 1; video <= 3; ++video) {
        InFrame([&] { shop->OnClickUnlockSkill(); });
        WatchVideo();
        EXPECT_EQ(shop->Bought(), video == 3 ? 1 : 0) << video;
    }
    // The count goes back to 0 with the purchase, so the next skill starts at "0 2" and the three
    // videos are not carried over.
    EXPECT_EQ(shop->VideosWatched(), 0);
    InFrame([&] { shop->OnClickSkill(1); });
    EXPECT_TRUE(On(shop->btBuy));
    EXPECT_EQ(TextOf(shop->textPriceSkill), "0 2");
}

TEST_F(SkillShop, TheTutorialLeadsFromTheMenuToAnEquippedSkill) {
    // Exactly the price of the skill, so the buying step of the tutorial can be carried out.
    SetOranges(200);
    Open();
    ASSERT_TRUE(menu->isTutorialSkill);
    game::TutorialController* guide = menu->SkillTutorial();
    ASSERT_NE(guide, nullptr);
    // Gives the index of the active guide button, the last one if several are on, or -1 when none
    // is. The tutorial runs through 0 in the menu, 3 to buy, 4 for the place and 5 for the skill,
    // then ends at -1.
    const auto lit = [&] {
        int shown = -1;
        for (size_t i = 0; i < guide->listButton.size(); ++i) {
            shown = guide->listButton[i]->ActiveSelf() ? static_cast<int>(i) : shown;
        }
        return shown;
    };
    EXPECT_EQ(lit(), 0);
    OpenPanel();
    EXPECT_EQ(lit(), 3) << "the buy button";
    // The dim lies around the lit control and leaves the tutorial's banner readable.
    const auto dimmed = [&](const engine::Vec2& point) {
        bool covered = false;
        // The dim is put together from pieces named Dim0 to Dim8. A piece that is not found, or
        // one without width or height, covers nothing, so the gaps between the pieces are where
        // the screen stays bright.
        for (int i = 0; i < 9; ++i) {
            const engine::Transform* piece = guide->dim->transform().Find("Dim" + std::to_string(i));
            const auto* rect =
                piece != nullptr ? piece->gameObject().GetComponent<engine::RectTransform>() : nullptr;
            const engine::Rect area = rect != nullptr ? rect->ScreenRect() : engine::Rect{};
            covered = covered || (area.width > 0 && area.height > 0 && area.Contains(point));
        }
        return covered;
    };
    ASSERT_TRUE(guide->dim->ActiveInHierarchy());
    // Taken while the buy button is lit, because the pieces are laid out around the control of the
    // current step.
    const engine::Rect buy = guide->listButton[3]->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect banner = guide->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FALSE(dimmed(buy.Center()));
    EXPECT_FALSE(dimmed(banner.Center()));
    // Two pixels inside the banner's corner, which shows that the gap reaches the banner's edge
    // and not just its middle.
    EXPECT_FALSE(dimmed(banner.Min() + engine::Vec2(2)));
    EXPECT_TRUE(dimmed(engine::Vec2(5, 5)));
    // One full height below the centre is half a height below the banner's lower edge, so the gap
    // must have closed again there.
    EXPECT_TRUE(dimmed(banner.Center() - engine::Vec2(0, banner.height)));
    Tap(shop->btBuy.Get());
    world.StepSeconds(1);
    EXPECT_EQ(lit(), 4);
    TapPlace(3);
    EXPECT_EQ(lit(), 5);
    TapPlace(2); // not asked for
    EXPECT_EQ(lit(), 5);
    // The stray tap neither moved the guide on nor dropped the place chosen before it, so the
    // skill tapped next still goes to place 3.
    EXPECT_TRUE(loadout->isSelecting);
    TapEntry(3);
    EXPECT_FALSE(menu->isTutorialSkill);
    EXPECT_EQ(lit(), -1);
    EXPECT_EQ(Places(), "Strand0 Strand1 Strand2 Strand3 ");
}

TEST_F(SkillShop, ABoughtAndEquippedSkillHasItsButtonInTheFight) {
    // Enough for the price of 200, so the purchase goes through with no videos.
    SetOranges(500);
    Open();
    OpenPanel();
    InFrame([&] { shop->OnClickUnlockSkill(); });
    world.StepSeconds(1);
    // Skill 3 takes place 1; skill 1 leaves the bar.
    TapPlace(1);
    TapEntry(3);
    // The call that opened the panel also closes it, and the fight is started from the main menu.
    InFrame([&] { menu->OpenCloseSkillPanel(menu->mainMenuButton.Get()); });
    InFrame([&] { menu->PlayGame(); });
    world.StepSeconds(4);
    ASSERT_TRUE(menu->Playing());
    const game::GamePlayManager* fight = menu->_gamePlayManager.Get();
    ASSERT_NE(fight, nullptr);
    // These buttons are indexed by skill, while ReadySkillAt below takes a bar place. Skill 3 sits
    // in place 1, so button 3 is on, button 1 is off and place 1 answers 3.
    EXPECT_TRUE(fight->_listButtonSkill1[3]->ActiveSelf());
    EXPECT_FALSE(fight->_listButtonSkill1[1]->ActiveSelf());
    EXPECT_EQ(fight->ReadySkillAt(1), 3);
}

TEST_F(SkillShop, ADamagedLoadoutIsReplacedByTheDefaultWithOneLogLine) {
    // Four kinds of damage: text that is not JSON, one entry where the hero has four skills, two
    // skills in the same place 0, and a position of 7 in a bar of four places.
    const char* texts[] = {
        "not json", R"({"listSkillStates":[{"state":1,"position":0}]})",
        R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":0},{"state":0,"position":-1},{"state":-1,"position":-1}]})",
        R"({"listSkillStates":[{"state":1,"position":7},{"state":1,"position":1},{"state":0,"position":-1},{"state":-1,"position":-1}]})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Clears what the pass before left in the store, such as the repaired loadout, so each
        // text is met on its own.
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString(game::SkillLoadoutKey(Strand), text);
        // Seven bought where one is for sale. The count has to come down to 1, which is why skill
        // 3 is owned in the loadout expected below.
        engine::PlayerPrefs::SetInt(DataKeys::SkillPlayer(Strand), 7);
        // Begins before Open, so a line logged while the scene loads is caught too.
        testing_support::LogCapture log;
        Open();
        OpenPanel();
        int lines = 0;
        for (const std::string& line : log.Lines()) {
            lines += line.find("skill loadout") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1);
        // The store's count of bought skills, above what there is, still owns the one skill sold.
        EXPECT_EQ(
            Saved(),
            R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},{"state":1,"position":2},{"state":0,"position":-1}]})");
        EXPECT_EQ(shop->Bought(), 1) << "never more than there is to sell";
        // With all there is to sell already owned, a further click changes nothing.
        InFrame([&] { shop->OnClickUnlockSkill(); });
        EXPECT_EQ(shop->Bought(), 1);
    }
}

TEST_F(SkillShop, AnUnknownStateIsLeftOutOfTheDisplay) {
    engine::PlayerPrefs::SetString(
        game::SkillLoadoutKey(Strand),
        R"({"listSkillStates":[{"state":1,"position":0},{"state":5,"position":-1},{"state":0,"position":-1},{"state":-1,"position":-1}]})");
    Open();
    OpenPanel();
    // State 5 is none of the three the loadout knows, so its entry is hidden. The other entries
    // stay in use, and place 1, now the first empty one, gets the mark.
    EXPECT_FALSE(loadout->imageSkillBG[1]->gameObject().ActiveSelf());
    EXPECT_EQ(Places(), "Strand0 ? - - ");
}

// Headless the preview holds what it holds in a window, its picture shown (and not drawn); the skill's
// icon and name stand in only for a hero or stage that does not load.
TEST_F(SkillShop, ThePreviewShowsItsPictureHeadlessAsInAWindowAndALoadoutTapPicksTheSkill) {
    Open();
    OpenPanel();
    game::SkillPreview* preview = shop->livePreview.Get();
    ASSERT_NE(preview, nullptr);
    const auto face = [&] {
        return game::skill_widgets::ShownSkillIcon(preview->transform().Find("Fallback/Face")->gameObject());
    };
    EXPECT_FALSE(preview->Live()) << "nothing is drawn into textures without GL";
    EXPECT_FALSE(On(preview->fallback));
    EXPECT_TRUE(preview->picture->gameObject().ActiveSelf());
    // The picture is wired to the preview's texture although nothing has been drawn into it.
    EXPECT_EQ(preview->picture->Texture(), game::SkillPreview::TextureName);
    EXPECT_EQ(face(), "Strand3");
    EXPECT_EQ(shop->videoSkillName->GetText(), "WEB SPIN");
    EXPECT_TRUE(On(shop->btBuy));

    const std::string saved = Saved();
    TapEntry(1); // not choosing a place: the tap only shows the skill
    EXPECT_EQ(face(), "Strand1");
    EXPECT_EQ(shop->videoSkillName->GetText(), "WEB SHOTS");
    // Skill 1 is owned already, so there is nothing to buy while it is shown.
    EXPECT_FALSE(On(shop->btBuy));
    EXPECT_EQ(Saved(), saved);
    EXPECT_FALSE(loadout->isSelecting);

    EXPECT_FALSE(preview->Play("Fighters/Nobody", 1));
    EXPECT_TRUE(On(preview->fallback)) << "a hero that does not load";
    EXPECT_FALSE(preview->picture->gameObject().ActiveSelf());
    EXPECT_EQ(preview->picture->Texture(), "");
}

TEST_F(SkillShop, ThePreviewStageLoopsTheSkillInAWorldOfItsOwn) {
    Open();
    std::string failure;
    // On failure the result is null and the reason is in the text passed in, which the check below
    // prints.
    auto stage = game::SkillStage::Build("Stages/SkillPreview", "Fighters/Strand", 1, failure);
    ASSERT_NE(stage, nullptr) << failure;
    EXPECT_EQ(engine::World::CurrentOrNull(), &world.world()) << "building the stage leaves the menu current";
    // Starts above any health the thug can have, so the first frame replaces it.
    float lowest = 1e9f;
    bool ownNumbers = true;
    // 480 frames, eight seconds at 60 a second, long enough for the skill to be performed at least
    // twice.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        // Copies of the global generator, so drawing from them leaves the real one alone. If the
        // next number is the same before and after the step, the stage took none from it.
        engine::Random before = engine::Random::Global();
        stage->Step(testing_support::TestWorld::FrameDelta);
        engine::Random after = engine::Random::Global();
        ownNumbers = ownNumbers && before.NextU32() == after.NextU32();
        // Kept for each frame, so a hit counts even if the thug's health is up again by the end.
        lowest = std::min(lowest, stage->Thug()->_currentHealth);
        world.Step();
    }
    EXPECT_GE(stage->Performed(), 2) << "the web shots again and again";
    EXPECT_LT(lowest, stage->Thug()->_maximumHealth) << "the shots strike the thug";
    EXPECT_GT(stage->Thug()->_currentHealth, 0);
    EXPECT_NE(&stage->Hero()->GetWorld(), &world.world());
    EXPECT_EQ(engine::World::CurrentOrNull(), &world.world());
    EXPECT_TRUE(ownNumbers) << "the stage draws on its own random numbers";
    // Taking the stage down must leave the menu's world current, just as building and stepping it
    // did.
    stage.reset();
    EXPECT_EQ(engine::World::CurrentOrNull(), &world.world());
}

TEST_F(SkillShop, SettingsThatDoNotMatchTheirHeroAreAContentErrorNamingFileAndPath) {
    Open();
    OpenPanel();
    {
        // Brick's settings where Strand's belong: Strand then sells nothing.
        testing_support::LogCapture log;
        // Slot 0 belongs to Strand. The file itself loads without trouble; the fault lies in its
        // heroId, which is noticed when ReadSettings compares it with the slot.
        shop->skillPlayerAssets[0] = engine::Resources::Load<game::SkillPlayerSettingsAsset>("Skills/Brick");
        shop->ReadSettings();
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("content error: "), std::string::npos);
        EXPECT_NE(log.Errors()[0].find("resources/Skills/Brick.json: /heroId:"), std::string::npos)
            << log.Errors()[0];
        EXPECT_EQ(shop->Shown()->SoldCount(), 0);
    }
}

TEST(SkillPlayerSettingsAsset, IconsOrNamesOfAnotherCountThanTheHerosSkillsAreAContentError) {
    // The kind has to be known before the load, or the file would fail for that reason and not for
    // its lists.
    game::RegisterSkillPlayerSettingsKind();
    testing_support::TempContent content;
    // The black icons and the names have the four entries that hero 0 needs and the white icons
    // have one, so the error can be about just that list.
    content.WriteResource("Skills/Short", R"({"kind": "SkillPlayerSettings", "fields": {"heroId": 0,
        "skillSpriteBlack": ["Strand0", "Strand1", "Strand2", "Strand3"], "skillSpriteWhite": ["Strand0"],
        "names": ["A", "B", "C", "D"], "priceSkill": [200]}})");
    // TryLoad hands the error back as a value, so its text can be checked for the file, the list
    // and both counts.
    auto loaded = engine::Resources::TryLoad<game::SkillPlayerSettingsAsset>("Skills/Short");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.GetError().ToString().find("Skills/Short.json"), std::string::npos);
    EXPECT_NE(loaded.GetError().ToString().find("skillSpriteWhite: has 1 entries for hero 0's 4 skills"),
              std::string::npos)
        << loaded.GetError().ToString();
}

} // namespace
