// The weapon shop of the menu: what a hero owns and carries, buying by oranges and by videos,
// equipping, bad stored strings, and a bought weapon carried into the fight.
#include "engine/anim/animator.h"
#include "game/data/weapon_flags.h"
#include "game/fighter/character_control.h"
#include "game/fighter/weapons.h"
#include "game/menu/weapon_panel.h"
#include "menu_fixture.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace menu_testing;
using game::WeaponPanel;

// Fixture for the shop tests, built on the main menu one. OpenShop has to run before Pick or
// Buttons, because both go through the shop pointer it sets. Owned and InUse read the stored
// preferences, while HeldModel and ShownAnimator start from the menu, so these four also work in a
// test that leaves the panel closed.
class WeaponShop : public MainMenu {
public:
    void OpenShop() {
        // The call is a toggle: the fight test makes it a second time to close the panel.
        InFrame([&] { menu->OpenCloseWeaponPanel(menu->mainMenuButton.Get()); });
        shop = menu->WeaponShop();
        // A failed ASSERT returns from this helper but not from the test that called it. It does
        // keep the next line from using a null shop.
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(shop->gameObject().ActiveInHierarchy());
    }
    void Pick(int weapon) {
        InFrame([&] { shop->OnClickWeapon(weapon); });
    }
    static bool On(const engine::Ref<engine::GameObject>& object) { return object.Get()->ActiveSelf(); }
    // Which of buy-by-oranges, buy-by-videos, equip, equipped and the daily-reward hint show.
    std::string Buttons() const {
        std::string shown;
        // The order of this list fixes the meaning of each digit: "11000" is both buy buttons,
        // "00100" is equip alone and "00001" is the daily-reward hint alone.
        for (const auto* object : {&shop->_btBuyCoin, &shop->_btBuyVideo, &shop->_btEquiq, &shop->_btEquiqqed,
                                   &shop->_getInDailyReward}) {
            shown += On(*object) ? '1' : '0';
        }
        return shown;
    }
    std::string Owned(int hero) const {
        // The fallback "absent" cannot be mistaken for a string of digits, so a key that was never
        // written shows up as such in a failed check.
        return engine::PlayerPrefs::GetString(DataKeys::DataWeaponPlayer(hero), "absent");
    }
    int InUse(int hero) const { return engine::PlayerPrefs::GetInt(DataKeys::WeaponUsingPlayer(hero)); }
    // The display model in the shown hero's right hand, or null.
    const engine::GameObject* HeldModel() const {
        const auto* fighter =
            menu->_playerControl.Get()->gameObject().GetComponentInChildren<game::CharacterControl>();
        const engine::GameObject* hand = fighter->RightHandWeaponHolder.Get();
        for (int i = 0; i < hand->transform().ChildCount(); ++i) {
            const engine::GameObject& child = hand->transform().GetChild(i)->gameObject();
            // rfind with position 0 can match only at the start, so this is a prefix test:
            // "Shop2Wrench" passes and "1BaseBallBat" does not. Inactive children are skipped too.
            if (child.ActiveSelf() && child.Name().rfind("Shop", 0) == 0) {
                return &child;
            }
        }
        return nullptr;
    }
    const engine::Animator* ShownAnimator() const {
        return menu->_playerControl.Get()->gameObject().GetComponentInChildren<engine::Animator>();
    }

    WeaponPanel* shop = nullptr;
};

TEST_F(WeaponShop, AFreshHeroOwnsBareHandsOnlyAndEachWeaponShowsHowToGetIt) {
    Open();
    OpenShop();
    // Digit i of the string stands for weapon i, counted from the left, so only index 0, the bare
    // hands, is owned here.
    EXPECT_EQ(Owned(Strand), "10000000");
    EXPECT_EQ(engine::PlayerPrefs::GetString(DataKeys::DataVideoWeaponPlayer(Strand)), "10000000");
    EXPECT_EQ(shop->SavedWeapon(), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(On(shop->_iconLock[static_cast<size_t>(i)]), i != 0) << "lock " << i;
    }
    EXPECT_GE(Events("Click_Weapon"), 2) << "the panel shows the weapon in use as it opens";
    EXPECT_EQ(Buttons(), "00010") << "bare hands are carried";
    EXPECT_EQ(HeldModel(), nullptr);

    Pick(2);
    EXPECT_EQ(Buttons(), "11000");
    EXPECT_EQ(TextOf(shop->_textPriceCoin), "450");
    // The first number is the videos watched so far, the second the videos the weapon costs.
    EXPECT_EQ(TextOf(shop->_textPriceVideo), "0 3");
    EXPECT_EQ(shop->_selecting.Get()->transform().Parent(), &shop->_listWeapon[2].Get()->transform());
    ASSERT_NE(HeldModel(), nullptr) << "the hero shows the weapon he looks at";
    EXPECT_EQ(HeldModel()->Name(), "Shop2Wrench");
    EXPECT_FLOAT_EQ(ShownAnimator()->GetFloat("IndexWeapon"), 2);
    EXPECT_TRUE(ShownAnimator()->GetBool("PlayAnimationWeapon"));

    Pick(7);
    EXPECT_EQ(Buttons(), "00001") << "the gun only comes from the daily reward";
    // The handler is called directly although its button is hidden for this weapon, and ownership
    // must still not change.
    InFrame([&] { shop->OnClickBtBuyCoin(); });
    EXPECT_EQ(Owned(Strand), "10000000");

    InFrame([&] { shop->OnDeactiveWeapon(); });
    EXPECT_EQ(HeldModel(), nullptr);
    EXPECT_FALSE(ShownAnimator()->GetBool("PlayAnimationWeapon"));
}

TEST_F(WeaponShop, OrangesBuyAndEquipAtOnceAndTheEquippedButtonTakesTheWeaponAway) {
    SetOranges(1000);
    Open();
    OpenShop();
    Pick(5);
    InFrame([&] { shop->OnClickBtBuyCoin(); });
    // The balance drops at once, while its text counts down over OrangeCountSeconds. That is why
    // the text is read only after that time plus half a second.
    EXPECT_EQ(menu->_orangeCount, 0);
    EXPECT_EQ(Owned(Strand), "10000100");
    EXPECT_EQ(InUse(Strand), 5);
    EXPECT_EQ(Events("Buy_Weapon"), 1);
    EXPECT_EQ(Buttons(), "00010");
    world.StepSeconds(MenuManager::OrangeCountSeconds + 0.5f);
    EXPECT_EQ(TextOf(menu->_orangeCountText), "0") << "counted down";

    // Not enough for the next one: the free coins popup, nothing bought.
    Pick(6);
    InFrame([&] { shop->OnClickBtBuyCoin(); });
    EXPECT_TRUE(Shown(menu->popupFreeCoins));
    EXPECT_EQ(Owned(Strand), "10000100");

    Pick(5);
    InFrame([&] { shop->OnEquiqqed(); });
    // Taking the weapon away falls back to index 0, the bare hands, and leaves the ownership digit
    // alone.
    EXPECT_EQ(InUse(Strand), 0);
    EXPECT_EQ(Owned(Strand), "10000100") << "still owned";
    Pick(5);
    EXPECT_EQ(Buttons(), "00100");
    InFrame([&] { shop->OnEquiq(); });
    EXPECT_EQ(InUse(Strand), 5);
    EXPECT_EQ(Buttons(), "00010");
}

TEST_F(WeaponShop, AWeaponPricedThreeVideosNeedsExactlyThree) {
    Open();
    WaitForVideos();
    OpenShop();
    Pick(2);
    // Two videos only raise the count; the weapon is still not owned after either of them.
    for (const char* expected : {"1 3", "2 3"}) {
        InFrame([&] { shop->OnClickBtBuyVideo(); });
        WatchVideo();
        EXPECT_EQ(TextOf(shop->_textPriceVideo), expected);
        EXPECT_EQ(Owned(Strand), "10000000");
    }
    // The video string keeps a count per weapon, not a flag: the 2 at index 2 means two videos
    // watched for weapon 2.
    EXPECT_EQ(engine::PlayerPrefs::GetString(DataKeys::DataVideoWeaponPlayer(Strand)), "10200000");
    InFrame([&] { shop->OnClickBtBuyVideo(); });
    WatchVideo();
    // The third video sets the ownership digit and equips the weapon, with no separate equip call.
    EXPECT_EQ(Owned(Strand), "10100000");
    EXPECT_EQ(InUse(Strand), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetString(DataKeys::DataVideoWeaponPlayer(Strand)), "10200000")
        << "the digit stays as it was";
}

TEST_F(WeaponShop, AHeroChangeWithThePanelOpenBuysForTheHeroShown) {
    SetOranges(1000);
    // Strand gets an extra weapon so that the two heroes' strings differ. If his string were used
    // for Bastion's purchase, the result would be "11010000" instead of "10010000".
    engine::PlayerPrefs::SetString(DataKeys::DataWeaponPlayer(Strand), "11000000");
    Open();
    OpenShop();
    Browse(1);
    ASSERT_EQ(ShownId(), Bastion);
    Pick(3);
    InFrame([&] { shop->OnClickBtBuyCoin(); });
    EXPECT_EQ(Owned(Bastion), "10010000");
    EXPECT_EQ(InUse(Bastion), 3);
    EXPECT_EQ(Owned(Strand), "11000000") << "the first hero keeps what he had";
    EXPECT_EQ(InUse(Strand), 0);
}

TEST_F(WeaponShop, BadStoredStringsAreRepairedAndAWeaponNotOwnedIsNone) {
    struct Case {
        const char* owned;
        int inUse;
        const char* readAs;
        int carried;
    };
    // In order: a stray character reads as 0 and the rest is kept; a short string is filled up
    // with zeros to eight digits; a long one is cut to eight; a 2 reads as 0, so weapon 1 is not
    // owned and bare hands are carried; weapon 3 is in use but not owned; index 99 is outside the
    // list.
    for (const Case c : {Case{"10x00010", 6, "10000010", 6}, Case{"1", 0, "10000000", 0},
                         Case{"110000000000", 1, "11000000", 1}, Case{"12000000", 1, "10000000", 0},
                         Case{"10000000", 3, "10000000", 0}, Case{"10000001", 99, "10000001", 0}}) {
        SCOPED_TRACE(c.owned);
        // All three values are stored before Open, so the menu and the panel meet them as they
        // would at a real start.
        engine::PlayerPrefs::SetString(DataKeys::DataWeaponPlayer(Strand), c.owned);
        engine::PlayerPrefs::SetString(DataKeys::DataVideoWeaponPlayer(Strand), "1?000000");
        engine::PlayerPrefs::SetInt(DataKeys::WeaponUsingPlayer(Strand), c.inUse);
        Open();
        OpenShop();
        EXPECT_EQ(shop->dataWeapon, c.readAs);
        EXPECT_EQ(shop->dataVideo, "10000000");
        EXPECT_EQ(shop->SavedWeapon(), c.carried);
    }
}

TEST_F(WeaponShop, ABoughtWeaponIsCarriedIntoTheNextFight) {
    SetOranges(500);
    Open();
    OpenShop();
    Pick(1);
    InFrame([&] { shop->OnClickBtBuyCoin(); });
    ASSERT_EQ(InUse(Strand), 1);
    // Closes the panel before the fight is started.
    InFrame([&] { menu->OpenCloseWeaponPanel(menu->mainMenuButton.Get()); });
    InFrame([&] { menu->PlayGame(); });
    world.StepSeconds(4);
    ASSERT_TRUE(menu->Playing());
    // HeldModel looks only for names starting with "Shop", so the fight's own bat does not count
    // here.
    EXPECT_EQ(HeldModel(), nullptr) << "the shop's model leaves the hand";
    const auto* fighter =
        menu->_playerControl.Get()->gameObject().GetComponentInChildren<game::CharacterControl>();
    // The size is asserted first because the next line indexes element 0.
    ASSERT_EQ(fighter->_holdedWeaopons.size(), 1U);
    EXPECT_EQ(fighter->_holdedWeaopons[0].Get()->gameObject().Name(), "1BaseBallBat");
}

TEST_F(WeaponShop, AWeaponInUseThatIsNotOwnedGoesIntoNoFight) {
    engine::PlayerPrefs::SetString(DataKeys::DataWeaponPlayer(Strand), "10000100");
    // Digit 4 of "10000100" is 0 and digit 5 is 1, so the weapon in use is one the hero lacks. The
    // shop is not opened in this test, so the check cannot lean on anything the panel does when it
    // opens.
    engine::PlayerPrefs::SetInt(DataKeys::WeaponUsingPlayer(Strand), 4);
    Open();
    InFrame([&] { menu->PlayGame(); });
    world.StepSeconds(4);
    ASSERT_TRUE(menu->Playing());
    const auto* fighter =
        menu->_playerControl.Get()->gameObject().GetComponentInChildren<game::CharacterControl>();
    EXPECT_TRUE(fighter->_holdedWeaopons.empty());
}

// Shop content without a price for a weapon on sale is refused at load, naming the file and field.
TEST(WeaponShopContent, AWeaponOnSaleWithoutAPriceIsAContentError) {
    app::RegisterEverything();
    testing_support::TempContent content;
    // The first two cases cut one list to three entries and leave the other at eight, so the error
    // must name the short one. In the third both lists are full length, and the video price 11 at
    // index 3 is what gets refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"("_priceCoin": [0, 300, 450], "_priceVideo": [0, 2, 3, 3, 4, 4, 5, 0])", "/_priceCoin"},
        {R"("_priceCoin": [0, 1, 2, 3, 4, 5, 6, 0], "_priceVideo": [0, 2, 3])", "/_priceVideo"},
        {R"("_priceCoin": [0, 1, 2, 3, 4, 5, 6, 0], "_priceVideo": [0, 2, 3, 11, 4, 4, 5, 0])",
         "/_priceVideo"},
    };
    int i = 0;
    for (const auto& [fields, path] : cases) {
        // A new name per case gives each its own resource, and lets the check below tell which
        // file the error names.
        const std::string name = "ShopCase" + std::to_string(i++);
        // The case's fields are spliced into a minimal template whose root holds a single
        // WeaponPanel component.
        content.WriteResource(
            name, std::string(R"({"kind": "Template", "root": {"name": "Shop", "components": [)") +
                      R"({"type": "WeaponPanel", "fields": {)" + fields + "}}]}}");
        const auto loaded = engine::Resources::TryLoadAny(name);
        // This has to stop the test on an unexpected success, since the error is read from the
        // result right after.
        ASSERT_FALSE(loaded) << fields;
        const std::string error = loaded.GetError().ToString();
        EXPECT_NE(error.find(name + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

} // namespace
