#pragma once

#include <string>

namespace engine {

// Something loaded once by resource path and shared read-only: object templates, animation
// controllers and clips, data assets. Each asset class names its content kind:
//     static constexpr const char* AssetKind = "AnimationClip";
class Asset {
public:
    virtual ~Asset() = default;
    virtual const char* Kind() const = 0;
    // "Levels/Level12" for content/resources/Levels/Level12.json.
    const std::string& ResourcePath() const { return _resourcePath; }
    void SetResourcePath(std::string path) { _resourcePath = std::move(path); }

private:
    std::string _resourcePath;
};

#define KA_ASSET(KindLiteral)                                                                                \
public:                                                                                                      \
    static constexpr const char* AssetKind = #KindLiteral;                                                   \
    const char* Kind() const override {                                                                      \
        return AssetKind;                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:

} // namespace engine
