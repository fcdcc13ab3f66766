#pragma once

// The binary form of an animation clip kept in the animation cache. Internal to the module.

#include "engine/anim/animation_clip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Everything of a clip, with the skeleton and its bones by name, so an entry still reads right after
// the skeleton's file changed the order of its bones.
std::vector<uint8_t> EncodeClip(const AnimationClip& clip);
// The clip of an encoded entry, its skeleton loaded through Resources; nothing when the bytes are not
// a whole clip or no longer fit the content (a bone or property that is gone).
std::optional<AnimationClip::Data> DecodeClip(std::string_view bytes);

// True when `curve` names a property a clip can animate.
bool IsAnimatableProperty(const PropertyCurve& curve);

} // namespace engine
