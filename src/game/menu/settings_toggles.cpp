#include "game/menu/settings_toggles.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/effects/music_player.h"
#include "game/effects/sound_player.h"
#include "game/menu/menu_shared.h"

#include <cmath>

namespace game {
namespace {

// The button on the same object runs `click`; the component may go before the button does.
template <typename T> void BindClick(T& self) {
    if (engine::Button* button = self.template GetComponent<engine::Button>()) {
        engine::Ref<T> bound = &self;
        button->AddClickHandler([bound] {
            if (T* toggle = bound.Get()) {
                toggle->OnClickEvent();
            }
        });
    }
}

void PlayClick(engine::World& world) {
    if (MakeNoise* noise = world.FindObjectOfType<MakeNoise>()) {
        noise->PlaySFX("CharSelect");
    }
}

} // namespace

void OnOffToggle::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_image", _image);
    visitor.Field("_sprites", _sprites);
    visitor.Field("_colors", _colors);
    visitor.Field("_stateText", _stateText);
    visitor.Field("_knob", _knob);
}

void OnOffToggle::Awake() {
    // Kept as the plain store has always had it; the obscured setting is the one that counts.
    if (!engine::PlayerPrefs::HasKey(Key())) {
        engine::PlayerPrefs::SetInt(Key(), 1);
    }
    _ind = DataFunctions::SavedSwitch(Key());
    Show();
    BindClick(*this);
}

void OnOffToggle::OnClickEvent() {
    engine::Ref<OnOffToggle> self = this;
    menu_shared::Interstitial(PositionAds::menu_settings, [self] {
        OnOffToggle* toggle = self.Get();
        if (toggle == nullptr) {
            return;
        }
        toggle->_ind = toggle->_ind == 0 ? 1 : 0;
        DataFunctions::SaveData(toggle->Key(), toggle->_ind);
        toggle->Show();
        toggle->Applied();
    });
}

void OnOffToggle::Show() {
    const auto index = static_cast<size_t>(_ind);
    if (engine::Image* image = _image.Get()) {
        if (index < _sprites.size()) {
            image->SetSprite(_sprites[index]);
        }
        if (index < _colors.size()) {
            image->SetColor(_colors[index]);
        }
    }
    // A switch reads at a glance: the knob at the end the state names, the word on the other side.
    const float side = _ind == 1 ? 1.0f : -1.0f;
    const auto place = [side](engine::RectTransform& rect, float towards) {
        engine::Vec2 at = rect.AnchoredPosition();
        at.x = std::abs(at.x) * side * towards;
        rect.SetAnchoredPosition(at);
    };
    if (engine::Text* label = _stateText.Get()) {
        label->SetText(_ind == 1 ? "ON" : "OFF");
        if (auto* rect = label->GetComponent<engine::RectTransform>()) {
            place(*rect, -1);
        }
    }
    if (engine::RectTransform* knob = _knob.Get()) {
        place(*knob, 1);
    }
}

const std::string& MusicOnOff::Key() const {
    return Config::PP_Music;
}

void MusicOnOff::Applied() {
    // The menu's player and the fight's alike: whichever is playing follows at once.
    for (GiveMeTheMusic* music : GetWorld().FindObjectsOfType<GiveMeTheMusic>()) {
        music->ChangeVolumeImmediate();
    }
}

const std::string& SoundOnOff::Key() const {
    return Config::PP_Sound;
}

void SoundOnOff::Applied() {
    for (MakeNoise* noise : GetWorld().FindObjectsOfType<MakeNoise>()) {
        noise->ChangeVolumeImmediate();
    }
    PlayClick(GetWorld());
}

void ChoiceSetting::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("texts", texts);
}

void ChoiceSetting::Awake() {
    _text = gameObject().GetComponentInChildren<engine::Text>(true);
    _ind = SavedChoice();
    Show();
    BindClick(*this);
}

void ChoiceSetting::OnClickEvent() {
    engine::Ref<ChoiceSetting> self = this;
    menu_shared::Interstitial(PositionAds::menu_settings, [self] {
        ChoiceSetting* setting = self.Get();
        if (setting == nullptr) {
            return;
        }
        setting->_ind = (setting->_ind + 1) % setting->ChoiceCount();
        setting->Save(setting->_ind);
        setting->Show();
        setting->Applied();
        PlayClick(setting->GetWorld());
    });
}

void ChoiceSetting::Show() {
    engine::Text* text = _text.Get();
    if (text != nullptr && static_cast<size_t>(_ind) < texts.size()) {
        text->SetText(texts[static_cast<size_t>(_ind)]);
    }
}

int DynmJoyOnOff::SavedChoice() const {
    // A stored kind the fight has no stick for shows as the first, as the fight then uses it.
    return DataFunctions::GetIntData(Config::PP_DynmJoy) == 1 ? 1 : 0;
}

void DynmJoyOnOff::Save(int choice) {
    DataFunctions::SaveData(Config::PP_DynmJoy, choice);
}

} // namespace game
