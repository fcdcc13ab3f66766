#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

// The haptics test screen: its button plays a constant vibration with the amplitude, frequency and
// duration its three texts hold, after a diagnostic line saying whether the device can vibrate.
class TestVibrate : public engine::Behaviour {
    KA_COMPONENT(TestVibrate)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    // Texts that are no numbers are named in the diagnostic line, and nothing vibrates.
    void NiceVibrate();

    engine::Ref<engine::Text> _amplitude;
    engine::Ref<engine::Text> _frequency;
    engine::Ref<engine::Text> _duration;
};

} // namespace game
