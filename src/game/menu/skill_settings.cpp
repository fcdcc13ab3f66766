/*
 * Keeps the shown hero's skill list in _listSkillState and redraws two rows of boxes from it: the
 * bar places above, the skills below. In each entry, state -1 is locked, 0 is owned but not in the
 * bar, 1 is in the bar, and position is its place there, or -1. GetData fills the list, the tap
 * handlers and OnUnlockSkill change it, and UpdateUI and SaveData then carry the change to the
 * screen and to storage. Attach has to come first, since it builds the boxes that the rest works
 * on. Moving a skill takes two taps, joined by isSelecting, positionSkillSelecting and
 * indexSkillSelecting.
 */
#include "game/menu/skill_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_panel.h"
#include "game/menu/skill_widgets.h"
#include "game/menu/tutorial_controller.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

namespace ui = skill_widgets;
using engine::Color;
using engine::Vec2;

// [0] equipped or locked, [1] owned and free to put into the bar.
const Color SpriteSkillBG[2] = {{0.14f, 0.14f, 0.18f, 0.95f}, {0.2f, 0.55f, 0.3f, 0.95f}};
const Color PlaceColour{0.08f, 0.08f, 0.11f, 0.95f};
constexpr float LoadoutIconSize = 100;
// Large enough for a thumb on a phone.
constexpr float LoadoutBoxSize = 120;
constexpr int LoadoutColumns = 4;

// Centres of four columns around x = 0: -195, -65, 65 and 195. The step of 130 leaves a gap of 10
// between boxes 120 wide; a change to LoadoutColumns or LoadoutBoxSize needs new numbers here.
float Column(int i) {
    return -195.0f + 130.0f * static_cast<float>(i);
}

} // namespace

void SkillSettings::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("menuManager", menuManager);
    visitor.Field("tutorial", tutorial);
}

void SkillSettings::Attach(MenuManager& menu, SkillPanel& shop) {
    menuManager = &menu;
    _shop = &shop;
    BuildWidgets();
}

// Gives -1 when there is no menu or no player control. Callers pass the result to SkillCountOf
// before they load or save, so a hero without skills never reaches storage.
int SkillSettings::HeroId() const {
    const MenuManager* menu = menuManager.Get();
    const PlayerControl* hero = menu != nullptr ? menu->_playerControl.Get() : nullptr;
    return hero != nullptr ? hero->_id : -1;
}

const SkillPlayerSettings* SkillSettings::Settings() const {
    const SkillPanel* shop = _shop.Get();
    return shop != nullptr ? shop->Shown() : nullptr;
}

static bool SkillSettingsRunningTutorial(const engine::Ref<TutorialController>& tutorial) {
    return tutorial && tutorial->Running();
}

void SkillSettings::OnEnable() {
    if (!menuManager) {
        return;
    }
    // Only the flag is reset here; the highlight ring of a choice left open was already hidden by
    // OnDisable.
    isSelecting = false;
    GetData();
    if (SkillSettingsRunningTutorial(tutorial)) {
        tutorial->ActiveTutorial();
    }
}

void SkillSettings::OnDisable() {
    // The position outlives a finished choice and starts at 0, so this may hide a ring that is
    // already hidden, which changes nothing.
    if (positionSkillSelecting >= 0 && static_cast<size_t>(positionSkillSelecting) < changeButtons.size()) {
        menu_shared::SetActive(changeButtons[static_cast<size_t>(positionSkillSelecting)], false);
    }
}

void SkillSettings::GetData() {
    const int hero = HeroId();
    if (SkillCountOf(hero) > 0) {
        _loadoutReader.Load(hero, _listSkillState);
    } else {
        // Emptied so that the entries of a hero shown earlier do not stay on screen or get changed
        // by a tap.
        _listSkillState.listSkillStates.clear();
    }
    // What the shop counts as bought is owned, even where a replaced loadout forgot it.
    const int bought = _shop ? _shop->Bought() : 0;
    bool mended = false;
    for (int k = 0; k < bought; ++k) {
        // Bought skills are counted from FirstSoldSkill: with bought = 2, the entries
        // FirstSoldSkill and FirstSoldSkill + 1 must be owned. Entries before it are not sold and
        // stay as loaded.
        const auto entry = static_cast<size_t>(k) + FirstSoldSkill;
        if (entry < _listSkillState.listSkillStates.size() &&
            _listSkillState.listSkillStates[entry].state == -1) {
            // Only a locked entry is raised to 0. One already in the bar has state 1 and must keep
            // it, or it would lose its place.
            _listSkillState.listSkillStates[entry].state = 0;
            mended = true;
        }
    }
    // Written back only after a repair, so merely opening the panel does not rewrite the stored
    // loadout.
    if (mended) {
        SaveData();
    }
    UpdateUI();
}

void SkillSettings::SaveData() {
    if (SkillCountOf(HeroId()) > 0) {
        SaveSkillLoadout(HeroId(), _listSkillState);
    }
}

// Returns the lowest index if two entries name the same place. UpdateUI also lets the first claim
// win, so among equipped entries a tap acts on the skill that is drawn.
int SkillSettings::EntryAt(int place) const {
    for (size_t i = 0; i < _listSkillState.listSkillStates.size(); ++i) {
        if (_listSkillState.listSkillStates[i].position == place) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SkillSettings::UpdateUI() {
    const SkillPlayerSettings* settings = Settings();
    static const std::string NoIcon;
    // What each bar place shows; a place nothing claimed stays free for the question mark.
    std::array<const std::string*, SkillBarPlaces> placeIcons{};
    const auto& entries = _listSkillState.listSkillStates;
    // Runs over the boxes, not the entries: a box without an entry is hidden, and an entry beyond
    // the last box is not drawn.
    for (size_t i = 0; i < imageSkillBG.size(); ++i) {
        engine::Image* bg = imageSkillBG[i].Get();
        const bool present = i < entries.size() && entries[i].state >= -1 && entries[i].state <= 1;
        bg->gameObject().SetActive(present);
        if (!present) {
            continue; // an entry of another state is left out
        }
        const SkillState& entry = entries[i];
        const bool owned = entry.state != -1;
        const std::string& icon = settings != nullptr ? settings->Icon(i, owned) : NoIcon;
        ui::ShowSkillIcon(GetWorld(), bg->gameObject(), icon, LoadoutIconSize,
                          owned ? ui::SkillIconLook::Light : ui::SkillIconLook::Dark);
        bg->SetColor(SpriteSkillBG[entry.state == 0 ? 1 : 0]);
        menu_shared::SetActive(iconLock[i], entry.state == -1);
        // An entry in state 0 or -1 claims no place, whatever its position says, and a position
        // outside the bar is ignored so that it cannot index past the array.
        if (entry.state == 1 && entry.position >= 0 && entry.position < SkillBarPlaces &&
            placeIcons[static_cast<size_t>(entry.position)] == nullptr) {
            placeIcons[static_cast<size_t>(entry.position)] = &icon;
        }
    }
    // The mark goes to the first free place only. With places 0 and 2 taken it stands on 1; with
    // the whole bar taken the value is -1, which matches no place below, so each mark is hidden.
    const auto free = std::find(placeIcons.begin(), placeIcons.end(), nullptr);
    _questionMarkPlace = free == placeIcons.end() ? -1 : static_cast<int>(free - placeIcons.begin());
    for (size_t place = 0; place < iconSkillUsing.size(); ++place) {
        engine::GameObject* spot = iconSkillUsing[place].Get();
        const std::string* icon = place < placeIcons.size() ? placeIcons[place] : nullptr;
        // An empty name clears the icon of a skill that has left this place.
        ui::ShowSkillIcon(GetWorld(), *spot, icon != nullptr ? *icon : NoIcon, LoadoutIconSize);
        if (engine::Transform* mark = spot->transform().Find(QuestionMark)) {
            mark->gameObject().SetActive(static_cast<int>(place) == _questionMarkPlace);
        }
    }
}

// Leaves positionSkillSelecting and indexSkillSelecting as they are, because OnClickSkillUsing
// still reads both after this call.
void SkillSettings::StopSelecting() {
    isSelecting = false;
    if (static_cast<size_t>(positionSkillSelecting) < changeButtons.size()) {
        menu_shared::SetActive(changeButtons[static_cast<size_t>(positionSkillSelecting)], false);
    }
}

void SkillSettings::OnClickSkillUsing(int i) {
    if (MenuManager* menu = menuManager.Get()) {
        menu->PlaySfx("CharSelect");
    }
    if (i < 0 || i >= SkillBarPlaces) {
        return;
    }
    if (!isSelecting) {
        isSelecting = true;
        positionSkillSelecting = i;
        // -1 here means the choice began on an empty place, which the second tap has to treat
        // differently.
        indexSkillSelecting = EntryAt(i);
        if (static_cast<size_t>(i) < changeButtons.size()) {
            menu_shared::SetActive(changeButtons[static_cast<size_t>(i)], true);
        }
        if (SkillSettingsRunningTutorial(tutorial)) {
            tutorial->ActiveTutorial();
        }
        return;
    }
    if (SkillSettingsRunningTutorial(tutorial)) {
        return; // the tutorial goes on only by equipping a skill
    }
    StopSelecting();
    const int e = EntryAt(i);
    auto& entries = _listSkillState.listSkillStates;
    // Equal in two cases: the same place was tapped twice, or both places are empty and both
    // values are -1. Either way the tap just ends the choice.
    if (e == indexSkillSelecting) {
        return;
    }
    // From an empty place to a filled one, the skill comes to the place tapped first. e cannot be
    // -1 here, as the test above would have returned.
    if (indexSkillSelecting < 0) {
        entries[static_cast<size_t>(e)].position = positionSkillSelecting;
    } else if (e < 0) {
        entries[static_cast<size_t>(indexSkillSelecting)].position = i;
    } else {
        // Positions are exchanged, not entries, because an entry's index says which skill it is.
        // If entry 2 is at place 0 and entry 1 at place 3, tapping 0 and then 3 leaves entry 2 at
        // 3 and entry 1 at 0.
        std::swap(entries[static_cast<size_t>(e)].position,
                  entries[static_cast<size_t>(indexSkillSelecting)].position);
    }
    UpdateUI();
    SaveData();
}

void SkillSettings::OnClickSkillAvaiable(int i) {
    if (MenuManager* menu = menuManager.Get()) {
        menu->PlaySfx("CharSelect");
    }
    auto& entries = _listSkillState.listSkillStates;
    if (!isSelecting) {
        // Outside a choice a tap only shows the skill moving, so each of his skills can be seen.
        if (SkillPanel* shop = _shop.Get(); shop != nullptr && !SkillSettingsRunningTutorial(tutorial)) {
            shop->PreviewEntry(i);
        }
        return;
    }
    // A locked or already equipped skill is refused without ending the choice, so the player can
    // still tap another one.
    if (i < 0 || static_cast<size_t>(i) >= entries.size() || entries[static_cast<size_t>(i)].state != 0) {
        return;
    }
    // The skill now in the place is freed before the new one goes in; otherwise two entries would
    // claim the same place. It stays owned, with state 0 and no position.
    const int held = EntryAt(positionSkillSelecting);
    if (held >= 0) {
        entries[static_cast<size_t>(held)] = SkillState{0, -1};
    }
    entries[static_cast<size_t>(i)] = SkillState{1, positionSkillSelecting};
    UpdateUI();
    SaveData();
    StopSelecting();
    // The tutorial is told last, when the loadout is saved and the choice is closed.
    if (SkillSettingsRunningTutorial(tutorial)) {
        tutorial->ActiveTutorial();
    }
}

void SkillSettings::OnUnlockSkill(int i) {
    const int hero = HeroId();
    if (SkillCountOf(hero) == 0) {
        return;
    }
    // Works on a fresh load for the current hero, so the unlock does not depend on what the held
    // list contained. Here i counts sold skills, not entries: i = 0 is the entry FirstSoldSkill.
    _listSkillState = LoadSkillLoadout(hero, DefaultSkillLoadout(hero));
    const size_t entry = static_cast<size_t>(i) + FirstSoldSkill;
    if (i >= 0 && entry < _listSkillState.listSkillStates.size() &&
        _listSkillState.listSkillStates[entry].state == -1) {
        _listSkillState.listSkillStates[entry].state = 0;
    }
    SaveData();
    UpdateUI();
}

// --- Widgets ------------------------------------------------------------------------------------------

void SkillSettings::BuildWidgets() {
    // A second Attach must not add a second set of boxes. The four widget lists are filled
    // together below, so one index means the same column in each.
    if (!iconSkillUsing.empty()) {
        return;
    }
    engine::World& world = GetWorld();
    engine::GameObject* root = &gameObject();
    ui::Label(world, root, "BarTitle", Vec2(0, -172), Vec2(400, 40), 30, "SKILL BAR");
    ui::Label(world, root, "SkillsTitle", Vec2(0, -318), Vec2(400, 40), 30, "SKILLS");
    // The handlers keep this reference and test it on each tap instead of holding a bare pointer
    // to the component.
    engine::Ref<SkillSettings> self = this;
    for (int i = 0; i < LoadoutColumns; ++i) {
        engine::Image* place = ui::Box(world, root, "BarPlace" + std::to_string(i), Vec2(Column(i), -240),
                                       Vec2(LoadoutBoxSize), "Rounded", PlaceColour);
        ui::Clickable(place->gameObject(), [self, i] {
            if (SkillSettings* loadout = self.Get()) {
                loadout->OnClickSkillUsing(i);
            }
        });
        // Named with the constant because UpdateUI finds the mark by that name among the place's
        // children.
        ui::Label(world, &place->gameObject(), QuestionMark, Vec2(0), Vec2(100), 64, "?")
            ->gameObject()
            .SetActive(false);
        // 18 wider than the box, so it shows 9 units on each side.
        engine::Image* ring = ui::Box(world, &place->gameObject(), "Choosing", Vec2(0),
                                      Vec2(LoadoutBoxSize + 18), "Ring", Color{1, 0.9f, 0.4f, 1});
        ring->gameObject().SetActive(false);
        iconSkillUsing.emplace_back(&place->gameObject());
        changeButtons.emplace_back(&ring->gameObject());

        engine::Image* bg = ui::Box(world, root, "Skill" + std::to_string(i), Vec2(Column(i), -378),
                                    Vec2(LoadoutBoxSize), "Rounded", SpriteSkillBG[0]);
        ui::Clickable(bg->gameObject(), [self, i] {
            if (SkillSettings* loadout = self.Get()) {
                loadout->OnClickSkillAvaiable(i);
            }
        });
        // A padlock: its shackle over a body.
        engine::Image* lock = ui::Box(world, &bg->gameObject(), "Lock", Vec2(36, -34), Vec2(38, 30),
                                      "Rounded", Color{0.75f, 0.75f, 0.8f, 1});
        ui::Box(world, &lock->gameObject(), "Shackle", Vec2(0, 16), Vec2(24), "Ring",
                Color{0.75f, 0.75f, 0.8f, 1});
        imageSkillBG.emplace_back(bg);
        iconLock.emplace_back(&lock->gameObject());
    }
}

} // namespace game
