/*
 * Runs the shop row of the skill panel: it draws the tiles, shows the chosen skill and sells the
 * next one. Attach has to come first, since it stores the menu, reads the per-hero settings and
 * builds the widgets that the other methods fill. What a hero owns is kept in PlayerPrefs as a
 * plain count and read again through Bought() at each step, so tile j is owned exactly when j is
 * below that count. A tap goes through OnClickSkill to ActiveButton, which picks what to show; the
 * buy button goes through OnClickUnlockSkill to an advertisement, and both ways of paying end in
 * UnlockSkill.
 */
#include "game/menu/skill_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/data_keys.h"
#include "game/data/skill_loadout.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_preview.h"
#include "game/menu/skill_settings.h"
#include "game/menu/skill_widgets.h"
#include "game/menu/tutorial_controller.h"

#include <algorithm>

namespace game {

namespace {

namespace ui = skill_widgets;
using engine::Color;
using engine::Vec2;

const Color NotBoughtColour{0.2f, 0.2f, 0.25f, 0.95f};
const Color BoughtColour{0.2f, 0.55f, 0.3f, 0.95f};
const Color OrangeColour{1.0f, 0.55f, 0.1f, 1};
const Color VideoColour{0.85f, 0.15f, 0.2f, 1};
const Color ShortColour{1.0f, 0.3f, 0.25f, 1};
const Color BuyColour{0.15f, 0.6f, 0.25f, 1};
const Color GreyedColour{0.22f, 0.22f, 0.25f, 1};
constexpr float ShopIconSize = 104;
constexpr float ShopBoxSize = 120;
// Relative to the tile's centre: a marker 30 wide at x 48.5 reaches 63.5, just past the edge of a
// 120 wide tile at 60, so it sits on the upper right corner.
const Vec2 MarkerPlace{48.5f, 39};

// Hangs a shared widget (frame or marker) on another tile. The position is set after the parent,
// because it is meant relative to the new tile; a missing widget or parent leaves everything where
// it was.
void SetParentAt(const engine::Ref<engine::GameObject>& object, engine::GameObject* parent, const Vec2& at) {
    engine::GameObject* o = object.Get();
    if (o == nullptr || parent == nullptr) {
        return;
    }
    o->transform().SetParent(&parent->transform(), false);
    if (auto* rect = o->GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition(at);
    }
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
    }
}

} // namespace

void SkillPanel::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("skillPlayers", skillPlayerAssets);
    visitor.Field("menuManager", menuManager);
    visitor.Field("skillSettings", skillSettings);
    visitor.Field("tutorial", tutorial);
}

void SkillPanel::Attach(MenuManager& menu) {
    menuManager = &menu;
    // ReadSettings walks the menu's heroes, so menuManager has to be set by now. The widgets have
    // to exist before the tutorial steps below are collected, as those point at the first tile and
    // the buy button.
    ReadSettings();
    BuildWidgets();
    if (!skillSettings) {
        skillSettings = gameObject().GetComponent<SkillSettings>();
    }
    if (!tutorial) {
        tutorial = menu.SkillTutorial();
    }
    SkillSettings* loadout = skillSettings.Get();
    // The loadout side gets the tutorial before its own Attach runs, and is attached before its
    // bar places and skill tiles are read for the tutorial steps.
    if (loadout != nullptr) {
        loadout->tutorial = tutorial;
        loadout->Attach(menu, *this);
    }
    TutorialController* guide = tutorial.Get();
    if (guide == nullptr || loadout == nullptr) {
        return;
    }
    guide->menuManager = &menu;
    // In the order the calls come: the menu's SKILLS button; the panel opening, its shop and its
    // loadout side shown (one after the other at once, so only the buy button stays lit); the purchase;
    // the first tap on a bar place; equipping.
    engine::GameObject* next = skillsImage.empty() ? nullptr : skillsImage.front().Get();
    // Gives null for an index past the end or an empty reference, so a hero with too short a
    // loadout list yields an empty step instead of a bad read.
    const auto at = [](const auto& list, size_t i) -> engine::GameObject* {
        return i < list.size() && list[i] ? &list[i]->gameObject() : nullptr;
    };
    guide->SetSteps({OpeningButton(), next, next, btBuy.Get(), loadout->iconSkillUsing.back().Get(),
                     at(loadout->imageSkillBG, FirstSoldSkill)});
}

// Leaves one entry per menu hero, in menu order. A hero without a usable asset still gets one that
// carries his id and empty lists, so SoldCount() is 0 and the shop shows "COMING SOON" for him.
// The list is cleared first, which invalidates pointers handed out earlier by Shown().
void SkillPanel::ReadSettings() {
    skillPlayers.clear();
    const MenuManager* menu = menuManager.Get();
    for (int i = 0; menu != nullptr && i < menu->HeroCount(); ++i) {
        const PlayerControl* hero = menu->Hero(i);
        SkillPlayerSettings none;
        none.heroId = hero != nullptr ? hero->_id : -1;
        const SkillPlayerSettingsAsset* asset = static_cast<size_t>(i) < skillPlayerAssets.size()
                                                    ? skillPlayerAssets[static_cast<size_t>(i)]
                                                    : nullptr;
        // Assets are matched to heroes by position, so an asset in the wrong place would sell one
        // hero's skills under another's id; the ids are compared to catch that.
        if (asset != nullptr && asset->settings.heroId != none.heroId) {
            engine::Log::Error("content error: " + engine::Resources::ContentRoot() + "/resources/" +
                               asset->ResourcePath() + ".json: /heroId: the settings of hero " +
                               std::to_string(asset->settings.heroId) + " stand at the menu's hero " +
                               std::to_string(i) + ", who is hero " + std::to_string(none.heroId) +
                               "; he sells no skills");
            asset = nullptr;
        }
        skillPlayers.push_back(asset != nullptr ? asset->settings : none);
    }
}

engine::GameObject* SkillPanel::OpeningButton() const {
    for (MenuAction* action : GetWorld().FindObjectsOfType<MenuAction>(true)) {
        // Buttons inside the panel can carry the same action, for it both opens and closes; the
        // one wanted here lies outside the panel's own hierarchy.
        if (action->action == "OpenCloseSkillPanel" && !action->transform().IsChildOf(transform())) {
            return &action->gameObject();
        }
    }
    return nullptr;
}

// Looks up by hero id, not by menu position, and the first match wins. The pointer leads into
// skillPlayers and is good only until the next ReadSettings; callers ask again each time instead
// of keeping it. Null means that no entry has the shown hero's id.
const SkillPlayerSettings* SkillPanel::Shown() const {
    const int id = HeroId();
    for (const SkillPlayerSettings& settings : skillPlayers) {
        if (settings.heroId == id) {
            return &settings;
        }
    }
    return nullptr;
}

std::string SkillPanel::HeroTemplate() const {
    const MenuManager* menu = menuManager.Get();
    const PlayerControl* hero = menu != nullptr ? menu->_playerControl.Get() : nullptr;
    return hero != nullptr ? hero->gameObject().SourceTemplate() : std::string();
}

int SkillPanel::HeroId() const {
    const MenuManager* menu = menuManager.Get();
    const PlayerControl* hero = menu != nullptr ? menu->_playerControl.Get() : nullptr;
    return hero != nullptr ? hero->_id : -1;
}

// The saved count is clamped to what is on sale now: a saved 5 with 3 skills sold reads as 3.
// Callers can thus use the result as the index of the next skill to buy, with a value equal to
// SoldCount() meaning that nothing is left.
int SkillPanel::Bought() const {
    const SkillPlayerSettings* settings = Shown();
    const int sold = settings != nullptr ? settings->SoldCount() : 0;
    return std::clamp(engine::PlayerPrefs::GetInt(DataKeys::SkillPlayer(HeroId())), 0, sold);
}

int SkillPanel::VideosWatched() const {
    return std::max(0, engine::PlayerPrefs::GetInt(DataKeys::CountVideoSkillP(HeroId())));
}

// Index i counts shop places, not loadout entries. Out of range gives 0, which no loaded price can
// be, since loading refuses prices below 1.
int SkillPanel::Price(int i) const {
    const SkillPlayerSettings* settings = Shown();
    return settings != nullptr && i >= 0 && i < settings->SoldCount()
               ? settings->priceSkill[static_cast<size_t>(i)]
               : 0;
}

// The panel can be enabled before Attach has run; without a menu there is no shown hero to draw.
// The shop is refreshed before the tutorial is told, so its step finds the buy button in its final
// state.
void SkillPanel::OnEnable() {
    if (!menuManager) {
        return; // not handed the menu yet
    }
    CheckSkillEnable(Bought());
    if (menuManager->isTutorialSkill && tutorial) {
        tutorial->ActiveTutorial();
    }
}

// Redraws the whole row for a hero who owns a skills. With a = 1 tile 0 turns green, the frame and
// the marker go to tile 1, and ActiveButton(1) offers that skill. The icons follow Bought() rather
// than a, so callers should pass Bought() to keep both in step.
void SkillPanel::CheckSkillEnable(int a) {
    SetImageSkill(menuManager ? menuManager->_characterInd : 0);
    for (size_t j = 0; j < skillsImageBG.size(); ++j) {
        if (engine::Image* bg = skillsImageBG[j].Get()) {
            bg->SetColor(static_cast<int>(j) < a ? BoughtColour : NotBoughtColour);
        }
    }
    ActiveEffectButton(a);
    ActiveButton(a);
}

void SkillPanel::SetImageSkill(int idPlayer) {
    (void)idPlayer; // the shown hero's settings
    const SkillPlayerSettings* settings = Shown();
    const int sold = settings != nullptr ? settings->SoldCount() : 0;
    const int bought = Bought();
    for (size_t j = 0; j < skillsImage.size(); ++j) {
        engine::GameObject* holder = skillsImage[j].Get();
        if (holder == nullptr) {
            continue;
        }
        // Shop place j shows loadout entry j + FirstSoldSkill, as the earlier entries are not for
        // sale. A place without a skill gets an empty icon name, which OnClickSkill later reads
        // back to tell a placeholder from a skill.
        const bool known = static_cast<int>(j) < sold;
        const bool owned = static_cast<int>(j) < bought;
        ui::ShowSkillIcon(GetWorld(), *holder,
                          known ? settings->Icon(j + FirstSoldSkill, owned) : std::string(), ShopIconSize,
                          owned ? ui::SkillIconLook::Light : ui::SkillIconLook::Dark);
        // Found by the name BuildWidgets gives the "?" label; the two have to stay the same.
        if (engine::Transform* mark = holder->transform().Find("Placeholder")) {
            mark->gameObject().SetActive(!known);
        }
    }
}

void SkillPanel::MoveFrameTo(int i) {
    if (i >= 0 && static_cast<size_t>(i) < skillsImageBG.size()) {
        SetParentAt(choosingSkill, &skillsImageBG[static_cast<size_t>(i)]->gameObject(), Vec2(0));
    }
}

// Puts the marker on the next skill to buy, or hides it when a has reached the number sold.
// SoldCount() never exceeds ShopPlaces and BuildWidgets makes that many tiles, so a tile exists
// for each a that passes the test.
void SkillPanel::MarkNext(int a) {
    const SkillPlayerSettings* settings = Shown();
    const bool more = settings != nullptr && a < settings->SoldCount();
    menu_shared::SetActive(waringSkill, more);
    if (more) {
        SetParentAt(waringSkill, &skillsImageBG[static_cast<size_t>(a)]->gameObject(), MarkerPlace);
    }
}

void SkillPanel::ActiveEffectButton(int a) {
    MarkNext(a);
    const SkillPlayerSettings* settings = Shown();
    const int sold = settings != nullptr ? settings->SoldCount() : 0;
    // When all are bought the frame rests on the last skill: with 3 sold, a = 1 gives tile 1 and a
    // = 3 gives tile 2. With none sold it stays on tile 0.
    MoveFrameTo(a < sold ? a : std::max(0, sold - 1));
}

void SkillPanel::ShowPreview(int i) {
    ShowEntry(static_cast<size_t>(i) + FirstSoldSkill);
}

// Takes a loadout entry, whereas ShowPreview takes a shop place and adds FirstSoldSkill. The
// window shares its spot with the two messages, so both are hidden here.
void SkillPanel::ShowEntry(size_t entry) {
    const SkillPlayerSettings* settings = Shown();
    menu_shared::SetActive(videoSkill, true);
    if (engine::GameObject* window = videoSkill.Get(); window != nullptr && settings != nullptr) {
        // The light icon is used even for a skill not yet owned, as this is a picture of the skill
        // and not of its state. It is filled in whether or not the live picture runs, so it is
        // ready when the preview falls back to it.
        if (engine::Transform* face = window->transform().Find("Fallback/Face")) {
            ui::ShowSkillIcon(GetWorld(), face->gameObject(), settings->Icon(entry, true), ShopIconSize);
        }
        SetText(videoSkillName, settings->Name(entry));
        if (SkillPreview* live = livePreview.Get()) {
            // The preview wants the fight's numbering: with firstSkillIndex 20, entry 4 plays
            // skill 24.
            live->Play(HeroTemplate(), settings->firstSkillIndex + static_cast<int>(entry));
        }
    }
    menu_shared::SetActive(comingsoonText, false);
    menu_shared::SetActive(unlockPreviousSkill, false);
}

void SkillPanel::PreviewEntry(int entry) {
    const SkillPlayerSettings* settings = Shown();
    // The sign is tested before the cast, since a negative entry would turn into a huge size_t. An
    // entry without an icon leaves the window and the buy button as they were.
    if (settings == nullptr || entry < 0 || settings->Icon(static_cast<size_t>(entry), true).empty()) {
        return;
    }
    // The buy button sells the next skill in order, whichever one is previewed, so it must not
    // stand beside a skill picked on the loadout side.
    menu_shared::SetActive(btBuy, false);
    ShowEntry(static_cast<size_t>(entry));
}

// Chooses between three views of shop place i. With 3 sold and 1 bought, place 0 shows the preview
// alone, place 1 the preview with the buy button, and place 2 the message to buy the earlier skill
// first.
void SkillPanel::ActiveButton(int i) {
    const SkillPlayerSettings* settings = Shown();
    const int sold = settings != nullptr ? settings->SoldCount() : 0;
    if (sold == 0) {
        ComingSoon(); // nothing to sell: the row holds only placeholders
        return;
    }
    // When everything is bought, CheckSkillEnable passes the number sold: 3 becomes 2, which is
    // below the 3 bought, so the last skill is previewed without a buy button.
    i = std::clamp(i, 0, sold - 1);
    const int a = Bought();
    if (i > a) {
        menu_shared::SetActive(btBuy, false);
        menu_shared::SetActive(videoSkill, false);
        menu_shared::SetActive(comingsoonText, false);
        menu_shared::SetActive(unlockPreviousSkill, true);
        return;
    }
    menu_shared::SetActive(btBuy, i == a);
    ShowPreview(i);
    if (i < a) {
        return;
    }
    const int price = Price(i);
    // The amount alone decides the currency: 100 is a price in oranges, 99 would be a number of
    // videos. OnClickUnlockSkill splits at the same constant, so the label and the way of paying
    // agree.
    const bool oranges = price >= FirstVideoPrice;
    if (engine::Image* icon = iconPriceSkill.Get()) {
        icon->SetSprite(oranges ? "Circle" : "Rounded");
        icon->SetColor(oranges ? OrangeColour : VideoColour);
    }
    // An orange price shows as it is; a video price shows watched and needed, so 2 of 5 reads "2
    // 5". UnlockSkillByVideo writes the same form after each video.
    SetText(textPriceSkill,
            oranges ? std::to_string(price) : std::to_string(VideosWatched()) + " " + std::to_string(price));
    // A price the balance does not cover shows in red on a greyed button.
    const bool shortOfOranges = oranges && menuManager && menuManager->_orangeCount < price;
    if (engine::Text* label = textPriceSkill.Get()) {
        label->SetColor(shortOfOranges ? ShortColour : Color{1, 1, 1, 1});
    }
    if (engine::Image* face = btBuy ? btBuy->GetComponent<engine::Image>() : nullptr) {
        face->SetColor(shortOfOranges ? GreyedColour : BuyColour);
    }
    menu_shared::SetActive(textPriceObject, !oranges);
}

void SkillPanel::ComingSoon() {
    menu_shared::SetActive(comingsoonText, true);
    menu_shared::SetActive(btBuy, false);
    menu_shared::SetActive(videoSkill, false);
    menu_shared::SetActive(unlockPreviousSkill, false);
}

void SkillPanel::OnClickSkill(int i) {
    if (MenuManager* menu = menuManager.Get()) {
        menu->PlaySfx("CharSelect");
    }
    // The frame follows the tap even onto a placeholder or a skill that cannot be bought yet; only
    // the view below it differs.
    MoveFrameTo(i);
    const bool placeholder = i < 0 || static_cast<size_t>(i) >= skillsImage.size() ||
                             !skillsImage[static_cast<size_t>(i)] ||
                             ui::ShownSkillIcon(*skillsImage[static_cast<size_t>(i)]).empty();
    if (placeholder) {
        ComingSoon();
    } else {
        ActiveButton(i);
    }
    menu_shared::LogEvent("Click_Skill", "Skill", i);
}

// Sells the skill at index Bought(), not the tapped one. The two agree because ActiveButton lights
// the button only when they are equal.
void SkillPanel::OnClickUnlockSkill() {
    MenuManager* menu = menuManager.Get();
    const SkillPlayerSettings* settings = Shown();
    if (menu == nullptr || settings == nullptr || Bought() >= settings->SoldCount()) {
        return; // everything there is has been bought
    }
    menu->PlaySfx("ButtonStart");
    if (Price(Bought()) < FirstVideoPrice) {
        UnlockSkillByVideo();
    } else {
        UnlockSkillByCoin();
    }
}

// Hero, count and price are noted before the advertisement and compared again after it, as the
// menu can change meanwhile. Oranges are taken only in the callback, together with the unlock, so
// a purchase that no longer applies costs nothing.
void SkillPanel::UnlockSkillByCoin() {
    MenuManager* menu = menuManager.Get();
    const int a = Bought();
    const int price = Price(a);
    if (menu == nullptr || menu->NotEnoughOranges(price)) {
        return;
    }
    engine::Ref<SkillPanel> self = this;
    const int hero = HeroId();
    menu_shared::Interstitial(PositionAds::menu_buy_skill, [self, hero, a, price] {
        SkillPanel* panel = self.Get();
        // A second tap while the first one's advertisement showed, or a hero change: nothing to sell.
        if (panel == nullptr || panel->HeroId() != hero || panel->Bought() != a ||
            panel->menuManager->_orangeCount < price) {
            return;
        }
        // The price goes in as a negative amount. It was noted beforehand because Price(Bought())
        // would name the next skill once UnlockSkill has run.
        panel->menuManager->SetOrangeCount(-price);
        panel->UnlockSkill();
    });
}

// Each rewarded video adds one to the hero's saved count, and the skill unlocks when the count
// reaches the price: at price 3 with 2 watched, the next video makes 3 and unlocks.
void SkillPanel::UnlockSkillByVideo() {
    const int hero = HeroId();
    const int a = Bought();
    const int price = Price(a);
    if (VideosWatched() >= price) {
        UnlockSkill(); // the videos were watched while another hero was shown
        return;
    }
    engine::Ref<SkillPanel> self = this;
    menu_shared::RewardedVideo(
        [self, hero, a, price] {
            const std::string key = DataKeys::CountVideoSkillP(hero);
            SkillPanel* panel = self.Get();
            const bool same = panel != nullptr && panel->HeroId() == hero && panel->Bought() == a;
            if (!same) {
                // A video finished after a hero change still counts for the hero it was started
                // for. It is dropped if his number of skills has moved on, since it would
                // otherwise count towards the next skill. Nothing is unlocked here, because
                // UnlockSkill works on the hero shown.
                if (engine::PlayerPrefs::GetInt(DataKeys::SkillPlayer(hero)) == a) {
                    engine::PlayerPrefs::SetInt(key, std::max(0, engine::PlayerPrefs::GetInt(key)) + 1);
                }
                return;
            }
            const int watched = panel->VideosWatched() + 1;
            engine::PlayerPrefs::SetInt(key, watched);
            SetText(panel->textPriceSkill, std::to_string(watched) + " " + std::to_string(price));
            menu_shared::SetActive(panel->textPriceObject, true);
            if (watched >= price) {
                panel->UnlockSkill();
            }
        },
        "UnlockSkill_Player_" + std::to_string(hero) + "_index_" + std::to_string(a - 1));
}

// Records one more skill for the shown hero and updates the panel. Callers make sure that one is
// left to sell and that it is paid for, as neither is tested here.
void SkillPanel::UnlockSkill() {
    const int hero = HeroId();
    const int bought = Bought() + 1;
    // The count belongs to one skill at a time, so the next video price starts again from 0.
    engine::PlayerPrefs::SetInt(DataKeys::CountVideoSkillP(hero), 0);
    // Saved before the redraw below, because SetImageSkill reads the count back through Bought()
    // to choose light or dark icons.
    engine::PlayerPrefs::SetInt(DataKeys::SkillPlayer(hero), bought);
    MarkNext(bought);
    menu_shared::SetActive(btBuy, false);
    // The count is one more than the index of the new skill: with bought = 2, tile 1 turns green.
    if (static_cast<size_t>(bought - 1) < skillsImageBG.size()) {
        skillsImageBG[static_cast<size_t>(bought - 1)]->SetColor(BoughtColour);
    }
    SetImageSkill(menuManager ? menuManager->_characterInd : 0); // the bought one in full colour
    if (SkillSettings* loadout = skillSettings.Get()) {
        loadout->OnUnlockSkill(bought - 1);
    }
    if (menuManager && menuManager->isTutorialSkill && tutorial) {
        tutorial->ActiveTutorial();
    }
    menu_shared::LogEvent("Unlock_Skill", "Skill", bought - 1);
}

// --- Widgets ------------------------------------------------------------------------------------------

void SkillPanel::BuildWidgets() {
    // Widgets are built once; a second Attach keeps the existing row instead of adding another
    // over it.
    if (!skillsImage.empty()) {
        return;
    }
    engine::World& world = GetWorld();
    engine::GameObject* root = &gameObject();
    ui::Label(world, root, "ShopTitle", Vec2(0, 310), Vec2(400, 40), 32, "SKILL SHOP");
    for (int j = 0; j < ShopPlaces; ++j) {
        // Three tiles at x -140, 0 and 140, so tiles 120 wide leave gaps of 20.
        engine::Image* bg = ui::Box(world, root, "ShopSkill" + std::to_string(j),
                                    Vec2(-140.0f + 140.0f * static_cast<float>(j), 225), Vec2(ShopBoxSize),
                                    "Rounded", NotBoughtColour);
        // The handler holds a Ref and tests it on each click, so a click that comes after the
        // panel is gone does nothing. The same pattern serves the buy button and the advertisement
        // callbacks.
        engine::Ref<SkillPanel> self = this;
        ui::Clickable(bg->gameObject(), [self, j] {
            if (SkillPanel* panel = self.Get()) {
                panel->OnClickSkill(j);
            }
        });
        skillsImageBG.emplace_back(bg);
        skillsImage.emplace_back(&bg->gameObject());
        ui::Label(world, &bg->gameObject(), "Placeholder", Vec2(0), Vec2(100), 64, "?");
    }
    choosingSkill =
        &ui::Box(world, root, "Choosing", Vec2(0), Vec2(ShopBoxSize + 18), "Ring", Color{1, 0.9f, 0.4f, 1})
             ->gameObject();
    engine::Image* marker =
        ui::Box(world, root, "NextToBuy", Vec2(0), Vec2(30), "Circle", Color{0.9f, 0.1f, 0.1f, 1});
    ui::Label(world, &marker->gameObject(), "Mark", Vec2(0), Vec2(30), 24, "!");
    waringSkill = &marker->gameObject();

    // The preview window: the live picture of the skill, or its icon and name where nothing is drawn
    // into textures; the name stays as the picture's caption.
    engine::Image* window = ui::Box(world, root, "Preview", Vec2(0, 55), Vec2(412, 232), "Rounded",
                                    Color{0.02f, 0.02f, 0.04f, 0.9f});
    engine::Image* picture = ui::Box(world, &window->gameObject(), "Picture", Vec2(0),
                                     Vec2(SkillPreview::Width, SkillPreview::Height), "", Color{1, 1, 1, 1});
    // ShowEntry looks for "Fallback/Face" by path below the window, so these names and their
    // nesting have to stay.
    engine::GameObject* fallback = world.CreateGameObject("Fallback", &window->gameObject());
    fallback->AddComponent<engine::RectTransform>();
    ui::Box(world, fallback, "Face", Vec2(0, 24), Vec2(ShopIconSize), "Rounded", Color{0, 0, 0, 0});
    videoSkillName = ui::Label(world, &window->gameObject(), "Name", Vec2(0, -88), Vec2(384, 40), 30, "");
    auto* preview = window->gameObject().AddComponent<SkillPreview>();
    preview->picture = picture;
    preview->fallback = fallback;
    livePreview = preview;
    videoSkill = &window->gameObject();
    // Both messages stand at the preview window's centre, so the code that shows one of the three
    // hides the other two.
    comingsoonText =
        &ui::Label(world, root, "ComingSoon", Vec2(0, 55), Vec2(390, 60), 34, "COMING SOON")->gameObject();
    unlockPreviousSkill = &ui::Label(world, root, "BuyEarlierFirst", Vec2(0, 55), Vec2(390, 90), 26,
                                     "BUY THE EARLIER SKILL FIRST")
                               ->gameObject();

    engine::Image* buy = ui::Box(world, root, "Buy", Vec2(0, -105), Vec2(300, 84), "Rounded", BuyColour);
    engine::Ref<SkillPanel> self = this;
    ui::Clickable(buy->gameObject(), [self] {
        if (SkillPanel* panel = self.Get()) {
            panel->OnClickUnlockSkill();
        }
    });
    btBuy = &buy->gameObject();
    textPriceObject = &ui::Box(world, btBuy.Get(), "VideoCount", Vec2(88, 0), Vec2(112, 54), "Rounded",
                               Color{0, 0, 0, 0.35f})
                           ->gameObject();
    ui::Label(world, btBuy.Get(), "Label", Vec2(-85, 0), Vec2(120, 60), 34, "BUY");
    iconPriceSkill = ui::Box(world, btBuy.Get(), "PriceIcon", Vec2(5, 0), Vec2(44), "Circle", OrangeColour);
    textPriceSkill = ui::Label(world, btBuy.Get(), "Price", Vec2(80, 0), Vec2(130, 60), 34, "");
    menu_shared::SetActive(comingsoonText, false);
    menu_shared::SetActive(unlockPreviousSkill, false);
}

} // namespace game
