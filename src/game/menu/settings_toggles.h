#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

// A settings button that switches one saved setting on and off, after the settings interstitial,
// and shows the state on its image (and, when it has one, its state label).
class OnOffToggle : public engine::Behaviour {
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnClickEvent();

    engine::Ref<engine::Image> _image;
    // [0] off, [1] on: the image's sprite and colour.
    std::vector<std::string> _sprites;
    std::vector<engine::Color> _colors;
    // "OFF" / "ON" beside the knob, which sits at the right end when on and the left when off.
    engine::Ref<engine::Text> _stateText;
    engine::Ref<engine::RectTransform> _knob;
    int _ind = 0;

protected:
    virtual const std::string& Key() const = 0;
    // The players of the scene take the new setting.
    virtual void Applied() = 0;

private:
    void Show();
};

// Music on ("Mu" 1) or off: the running track is muted or restored at once.
class MusicOnOff : public OnOffToggle {
    KA_COMPONENT(MusicOnOff)
protected:
    const std::string& Key() const override;
    void Applied() override;
};

// Sound effects on ("So" 1) or off: playing effects are silenced at once; switching on clicks.
class SoundOnOff : public OnOffToggle {
    KA_COMPONENT(SoundOnOff)
protected:
    const std::string& Key() const override;
    void Applied() override;
};

// A settings button that steps through labelled choices, after the settings interstitial: it saves the
// new choice, shows its label and clicks.
class ChoiceSetting : public engine::Behaviour {
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnClickEvent();

    engine::Ref<engine::Text> _text;
    // The label per choice.
    std::vector<std::string> texts;
    int _ind = 0;

protected:
    virtual int ChoiceCount() const = 0;
    // The stored choice, one of ChoiceCount().
    virtual int SavedChoice() const = 0;
    virtual void Save(int choice) = 0;
    // The scene takes the new choice (after its label shows).
    virtual void Applied() {}

private:
    void Show();
};

// The on-screen joystick kind ("Dj": 0 fixed, 1 floating), used from the next fight on.
class DynmJoyOnOff : public ChoiceSetting {
    KA_COMPONENT(DynmJoyOnOff)
protected:
    int ChoiceCount() const override { return 2; }
    int SavedChoice() const override;
    void Save(int choice) override;
};

} // namespace game
