/*
 * Turns three on-screen texts into numbers and passes them to the device's haptics. Awake hooks
 * NiceVibrate to the button on the same object; each click reads the texts afresh, logs what it
 * found and vibrates only when all three parse.
 */
#include "game/menu/test_vibrate.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <charconv>
#include <optional>
#include <string>

namespace game {
namespace {

// The whole text has to be a number: "0.5" gives 0.5, while "0.5s" stops the parse before its end
// and gives nothing. An empty text, a leading space or a plus sign fails too.
std::optional<float> Number(const engine::Ref<engine::Text>& text) {
    if (text.Get() == nullptr) {
        return std::nullopt;
    }
    const std::string& shown = text->GetText();
    float value = 0;
    const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    if (ec != std::errc() || end != shown.data() + shown.size() || shown.empty()) {
        return std::nullopt;
    }
    return value;
}

// The quotes let an empty text be told from a missing one in the log.
std::string Shown(const engine::Ref<engine::Text>& text) {
    return text.Get() != nullptr ? "\"" + text->GetText() + "\"" : "(no text)";
}

} // namespace

void TestVibrate::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_amplitude", _amplitude);
    visitor.Field("_frequency", _frequency);
    visitor.Field("_duration", _duration);
}

void TestVibrate::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>()) {
        engine::Ref<TestVibrate> self = this;
        button->AddClickHandler([self] {
            if (TestVibrate* test = self.Get()) {
                test->NiceVibrate();
            }
        });
    }
}

void TestVibrate::NiceVibrate() {
    engine::Haptics& haptics = engine::Haptics::Current();
    engine::Log::Line(std::string("TestVibrate: haptics ") +
                      (haptics.IsSupported() ? "supported" : "not supported"));
    const std::optional<float> amplitude = Number(_amplitude);
    const std::optional<float> frequency = Number(_frequency);
    const std::optional<float> duration = Number(_duration);
    // Tests whether a number was read, not its value, so a typed 0 still goes through.
    if (!amplitude || !frequency || !duration) {
        engine::Log::Line("TestVibrate: not numbers: " + Shown(_amplitude) + "..." + Shown(_frequency) +
                          "..." + Shown(_duration) + "; nothing vibrates");
        return;
    }
    // The texts can be used without a null check here, since Number gives a value only for a text
    // that exists.
    engine::Log::Line("TestVibrate: " + _amplitude->GetText() + "..." + _frequency->GetText() + "..." +
                      _duration->GetText());
    haptics.Vibrate(*amplitude, *frequency, *duration);
}

} // namespace game
