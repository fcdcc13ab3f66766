/*
 * Lays out the hero's skill buttons, answers their presses and shows their cooldowns. The saved
 * loadout says which skills are equipped and at which place. SetupSkill moves those buttons onto
 * their places and records them in `_skillPlaces`, which LateUpdate uses to keep them aligned and
 * ReadySkillAt uses to turn a place into a skill index. Touches through SkillButton and number
 * keys through SkillBarKeys both end in PlayerSkill, which passes the index to the hero's fighter.
 */
#include "game/level/skill_bar.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/control/player_control.h"
#include "game/data/skill_loadout.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"

#include <cmath>

namespace game {

namespace {

// Hero id → skill group (the buttons and overlays of `_listButtonSkill1..3` and `buttonSkill1..3`).
int SkillGroupOf(int heroId) {
    // Hero ids and groups differ from the third group on: hero 4 uses group 2. Other heroes get -1
    // and so no skill bar.
    switch (heroId) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

// A UI element takes the place's anchors, anchored position and scale; anything else its local position.
void MoveToPlace(engine::GameObject& object, const engine::GameObject& place) {
    // Both objects need a RectTransform for the UI branch. If either lacks one, only the local
    // position is copied and the scale stays.
    engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
    const engine::RectTransform* spot = place.GetComponent<engine::RectTransform>();
    if (rect != nullptr && spot != nullptr) {
        rect->SetAnchorMin(spot->AnchorMin());
        rect->SetAnchorMax(spot->AnchorMax());
        rect->SetAnchoredPosition(spot->AnchoredPosition());
        // The player's touch layout may have scaled the place.
        object.transform().SetLocalScale(place.transform().LocalScale());
    } else {
        object.transform().SetLocalPosition(place.transform().LocalPosition());
    }
}

// Compares just the values MoveToPlace copies, so the test holds right after a move. Exact
// comparison works because the values are copied, not computed. A value added to one function must
// be added to the other.
bool AtPlace(const engine::GameObject& object, const engine::GameObject& place) {
    const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
    const engine::RectTransform* spot = place.GetComponent<engine::RectTransform>();
    if (rect == nullptr || spot == nullptr) {
        return object.transform().LocalPosition() == place.transform().LocalPosition();
    }
    return rect->AnchoredPosition() == spot->AnchoredPosition() && rect->AnchorMin() == spot->AnchorMin() &&
           rect->AnchorMax() == spot->AnchorMax() &&
           object.transform().LocalScale() == place.transform().LocalScale();
}

// An unset reference counts as not shown, and so does an image whose parent is inactive.
bool Shown(const engine::Ref<engine::Image>& image) {
    return image && image->gameObject().ActiveInHierarchy();
}

} // namespace

// --- GamePlayManager's skill bar -------------------------------------------------------------------

void GamePlayManager::ActivateSkills(const PlayerControl& hero) {
    // Writes a loadout only when none has been saved, so the player's own arrangement is kept. It
    // must happen before SetupSkill, which reads the loadout.
    if (SkillCountOf(hero._id) > 0 && !engine::PlayerPrefs::HasKey(SkillLoadoutKey(hero._id))) {
        SaveSkillLoadout(hero._id, StartingLoadout(hero._id));
    }
    SetupSkill();
}

ListSkillState GamePlayManager::StartingLoadout(int heroId) const {
    // A scene may bring its own (the skill yard equips everything); otherwise the hero's own default,
    // the same the menu writes.
    const engine::Result<ListSkillState> scene = ParseSkillLoadout(_listSkillState);
    // The scene's loadout counts only if it is given, can be parsed and has no fault for this
    // hero. Otherwise the default is used.
    if (!_listSkillState.empty() && scene && SkillLoadoutFault(*scene, heroId).empty()) {
        return *scene;
    }
    return DefaultSkillLoadout(heroId);
}

void GamePlayManager::SetupSkill() {
    const PlayerControl* hero = _playerControl.Get();
    if (hero == nullptr) {
        return;
    }
    switch (SkillGroupOf(hero->_id)) {
    case 0:
        OnSetupSkill(0, _listButtonSkill1);
        break;
    case 1:
        OnSetupSkill(1, _listButtonSkill2);
        break;
    case 2:
        // The first argument is the hero id, so it is 4 here and not the group number 2. It
        // selects the saved loadout.
        OnSetupSkill(4, _listButtonSkill3);
        break;
    default:
        break;
    }
}

void GamePlayManager::OnSetupSkill(int indexSkin,
                                   const std::vector<engine::Ref<engine::GameObject>>& listButtonSkillTemp) {
    if (listButtonSkillTemp.empty()) {
        return; // a scene without a skill bar
    }
    // The starting loadout is passed along as the fallback for the saved one.
    const ListSkillState loaded = LoadSkillLoadout(indexSkin, StartingLoadout(indexSkin));
    const std::optional<ListSkillState> loadout = loaded;
    _skillGroup = SkillGroupOf(indexSkin);
    // Cleared first, so a second setup leaves no button recorded at a place it has left.
    _skillPlaces.assign(_listPositionSkill.size(), SkillPlace{});
    for (size_t i = 0; i < listButtonSkillTemp.size(); ++i) {
        engine::GameObject* button = listButtonSkillTemp[i].Get();
        if (button == nullptr) {
            continue;
        }
        // A button beyond the end of the loadout is treated as a default SkillState.
        const SkillState entry =
            i < loadout->listSkillStates.size() ? loadout->listSkillStates[i] : SkillState{};
        // Only state 1 puts a skill on the bar. A position past the last place hides the button
        // too, since there is nowhere to put it.
        if (entry.state != 1 || entry.position >= static_cast<int>(_listPositionSkill.size())) {
            button->SetActive(false);
            continue;
        }
        const auto place = static_cast<size_t>(entry.position);
        button->SetActive(true);
        if (const engine::GameObject* spot = _listPositionSkill[place].Get()) {
            MoveToPlace(*button, *spot);
            // The follower with the same index moves along with its button. The list may be
            // shorter than the button list.
            if (i < _initPosition.size()) {
                if (engine::GameObject* follower = _initPosition[i].Get()) {
                    MoveToPlace(*follower, *spot);
                }
            }
        }
        // Records which skill ended up at the place. If skill 2 has position 0, place 0 holds slot
        // 2, and pressing the first place triggers skill 2.
        _skillPlaces[place] = SkillPlace{button, static_cast<int>(i)};
    }
}

void GamePlayManager::LateUpdate() {
    // Runs each frame because the places themselves can move or change scale after the setup.
    // Buttons already at their place are skipped, so nothing is written on an ordinary frame.
    for (size_t place = 0; place < _skillPlaces.size() && place < _listPositionSkill.size(); ++place) {
        engine::GameObject* button = _skillPlaces[place].button.Get();
        const engine::GameObject* spot = _listPositionSkill[place].Get();
        if (button == nullptr || spot == nullptr || AtPlace(*button, *spot)) {
            continue;
        }
        MoveToPlace(*button, *spot);
        // The follower is found by skill slot, not by place, as in OnSetupSkill.
        const auto slot = static_cast<size_t>(_skillPlaces[place].slot);
        if (engine::GameObject* follower =
                slot < _initPosition.size() ? _initPosition[slot].Get() : nullptr) {
            MoveToPlace(*follower, *spot);
        }
    }
}

void GamePlayManager::RejectShortSkillLists(engine::FieldVisitor& visitor) const {
    // Skills per hero group: the web shooter has four, the armoured and the brute hero two each.
    constexpr size_t Slots[3] = {4, 2, 2};
    const auto check = [&visitor](const char* name, size_t size, size_t slots) {
        // An empty list is accepted because a scene may have no skill bar. A list that is begun
        // must cover the hero's skills: one entry where two are needed is rejected.
        if (size != 0 && size < slots) {
            visitor.Reject(name, "needs one entry per skill of its hero (" + std::to_string(slots) + ")");
        }
    };
    check("_listButtonSkill1", _listButtonSkill1.size(), Slots[0]);
    check("_listButtonSkill2", _listButtonSkill2.size(), Slots[1]);
    check("_listButtonSkill3", _listButtonSkill3.size(), Slots[2]);
    check("buttonSkill1", buttonSkill1.size(), Slots[0]);
    check("buttonSkill2", buttonSkill2.size(), Slots[1]);
    check("buttonSkill3", buttonSkill3.size(), Slots[2]);
}

void GamePlayManager::PlayerSkill(int index) {
    PlayerControl* hero = _playerControl.Get();
    // Without a hero or a fighter the press is ignored.
    if (CharacterControl* fighter = hero != nullptr ? hero->_characterControl.Get() : nullptr) {
        fighter->OnSkill(index);
    }
}

const std::vector<engine::Ref<engine::Image>>& GamePlayManager::SkillCooldowns(int group) const {
    // Static because the function returns a reference, which must stay valid after the call for an
    // unknown group.
    static const std::vector<engine::Ref<engine::Image>> none;
    switch (group) {
    case 0:
        return buttonSkill1;
    case 1:
        return buttonSkill2;
    case 2:
        return buttonSkill3;
    default:
        return none;
    }
}

// Gives the skill index that can be fired at a place, or -1 if there is none: the place is out of
// range or empty, its button is hidden, or its cooldown is running.
int GamePlayManager::ReadySkillAt(int place) const {
    if (place < 0 || place >= static_cast<int>(_skillPlaces.size()) || _skillGroup < 0) {
        return -1;
    }
    const SkillPlace& spot = _skillPlaces[static_cast<size_t>(place)];
    if (spot.slot < 0 || !spot.button || !spot.button->ActiveInHierarchy()) {
        return -1;
    }
    const std::vector<engine::Ref<engine::Image>>& overlays = SkillCooldowns(_skillGroup);
    // The running cooldown's overlay lies over the button and takes its presses.
    if (static_cast<size_t>(spot.slot) < overlays.size() && Shown(overlays[static_cast<size_t>(spot.slot)])) {
        return -1;
    }
    // The tens digit is the group and the units digit the slot: group 2 with slot 1 gives 21, and
    // group 0 with slot 3 gives 3. This leaves room for ten slots per group.
    return _skillGroup * 10 + spot.slot;
}

bool GamePlayManager::PressSkillPlace(int place) {
    // Makes a key obey the same conditions as a touch, so a hidden or cooling skill cannot be
    // fired from the keyboard.
    const int index = ReadySkillAt(place);
    if (index < 0) {
        return false;
    }
    // What the button shown there does when touched.
    PlayerSkill(index);
    return true;
}

// --- Components --------------------------------------------------------------------------------------

void SkillButton::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_index", _index);
}

// Buttons and keys come with a UI template of their own, so they look the level's manager up.
static GamePlayManager* SceneManagerOf(engine::Ref<GamePlayManager>& held, engine::World& world) {
    // The search runs only while the reference is empty, and its result is stored in the caller's
    // field for later calls.
    if (!held) {
        held = world.FindObjectOfType<GamePlayManager>(true);
    }
    return held.Get();
}

void SkillButton::Start() {
    SceneManagerOf(_gamePlayManager, GetWorld());
    if (const engine::Image* face = gameObject().GetComponent<engine::Image>()) {
        // The resting colour is remembered here because LateUpdate overwrites the image's colour
        // while the button is held.
        _colour = face->GetColor();
    }
    if (engine::Button* button = gameObject().GetComponent<engine::Button>()) {
        button->AddClickHandler([this] {
            // The manager is looked up at each click and may be gone by then, in which case the
            // click does nothing.
            if (GamePlayManager* manager = _gamePlayManager.Get()) {
                manager->PlayerSkill(_index);
            }
        });
    }
}

void SkillButton::LateUpdate() {
    const engine::Button* button = gameObject().GetComponent<engine::Button>();
    engine::Image* face = gameObject().GetComponent<engine::Image>();
    const bool pressed = button != nullptr && button->IsPressed();
    // The colour is written only when the pressed state changes, not on each frame.
    if (face == nullptr || pressed == _pressedShown) {
        return;
    }
    // Held down, the button sinks: darker and a little more opaque.
    _pressedShown = pressed;
    // Each colour channel drops to 55 percent, so 0.8 becomes 0.44, and the opacity goes to full.
    // Releasing restores the remembered colour.
    face->SetColor(pressed ? engine::Color{_colour.r * 0.55f, _colour.g * 0.55f, _colour.b * 0.55f, 1}
                           : _colour);
}

void SkillBarKeys::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
}

void SkillBarKeys::Update() {
    // Looked up on each update, so the keys begin to work as soon as a manager exists.
    GamePlayManager* manager = SceneManagerOf(_gamePlayManager, GetWorld());
    if (manager == nullptr) {
        return;
    }
    for (int place = 0; place < PlaceCount; ++place) {
        // Place 0 answers to key 1, place 1 to key 2 and so on. GetKeyDown reports only the frame
        // of the press, so holding a key does not repeat the skill.
        if (engine::Input::GetKeyDown(engine::KeyCode::Alpha0 + 1 + place)) {
            manager->PressSkillPlace(place);
        }
    }
}

void CooldownLabel::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_overlay", _overlay);
    visitor.Field("_text", _text);
    visitor.Field("_seconds", _seconds);
}

void CooldownLabel::LateUpdate() {
    const engine::Image* overlay = _overlay.Get();
    engine::Text* text = _text.Get();
    if (overlay == nullptr || text == nullptr) {
        return;
    }
    // Seconds are rounded up, so the last part of a cooldown still shows 1. The small subtraction
    // absorbs float error: a fill of 0.5 over 8 seconds gives 3.999 and shows 4, where a result
    // slightly above 4 would otherwise show 5.
    const int left = static_cast<int>(std::ceil(overlay->FillAmount() * _seconds - 1e-3f));
    // The text is rebuilt only when the whole second changes. At 0 the label becomes blank.
    if (left != _shown) {
        _shown = left;
        text->SetText(left > 0 ? std::to_string(left) : "");
    }
}

void RegisterSkillBarComponents() {
    engine::ComponentRegistry::RegisterComponent<SkillButton>();
    engine::ComponentRegistry::RegisterComponent<SkillBarKeys>();
    engine::ComponentRegistry::RegisterComponent<CooldownLabel>();
}

} // namespace game
