#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;

// A float a clip can animate on a component type ("Image" / "color.a"). Modules register the
// properties of their components, so clips can drive them without the animation module knowing the
// types; the transform's properties are built in under the type name "Transform".
struct AnimatedPropertyAccess {
    std::function<float(Component&)> get;
    std::function<void(Component&, float)> set;
};

class AnimatedProperties {
public:
    static void Register(const std::string& componentType, const std::string& property,
                         AnimatedPropertyAccess access);
    // Null when nothing registered this pair.
    static const AnimatedPropertyAccess* Find(std::string_view componentType, std::string_view property);
    // The transform's own channels: localPosition.x, localScale.y, localEulerAngles.z, ...
    static bool IsTransformProperty(std::string_view property);
};

} // namespace engine
