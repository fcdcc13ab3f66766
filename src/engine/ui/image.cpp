/*
 * Keeps an image's fill and picture coordinates in range and cuts its screen rectangle down to the
 * filled part. The setters clamp what code passes in, and Fields applies the same limits to values
 * it has read.
 */
#include "engine/ui/image.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    _fillAmount = Clamp01(amount);
}

void Image::SetUvRect(const Vec2& uvMin, const Vec2& uvMax) {
    // Coordinates past the picture would smear its edge pixels; keep them on it.
    _uvMin = glm::clamp(uvMin, Vec2(0, 0), Vec2(1, 1));
    _uvMax = glm::clamp(uvMax, Vec2(0, 0), Vec2(1, 1));
}

engine::Rect Image::FilledRect() const {
    engine::Rect r = GetRectTransform().ScreenRect();
    if (_fillMethod == FillMethod::Horizontal) {
        const float width = r.width * _fillAmount;
        // Origin 1 keeps the far edge fixed: at width 200 and fill 0.25, x moves by 150 and the
        // width becomes 50.
        if (_fillOrigin == 1) {
            r.x += r.width - width;
        }
        r.width = width;
    } else if (_fillMethod == FillMethod::Vertical) {
        const float height = r.height * _fillAmount;
        if (_fillOrigin == 1) {
            r.y += r.height - height;
        }
        r.height = height;
    }
    // None and Radial360 arrive here with the rectangle uncut.
    return r;
}

void Image::Fields(FieldVisitor& visitor) {
    Graphic::Fields(visitor);
    visitor.Field("sprite", _sprite);
    visitor.Field("fillAmount", _fillAmount);
    // The method passes through an int so that a number outside the enum can be caught before the
    // cast and become None.
    int method = static_cast<int>(_fillMethod);
    visitor.Field("fillMethod", method);
    visitor.Field("fillOrigin", _fillOrigin);
    visitor.Field("texture", _texture);
    visitor.Field("uvMin", _uvMin);
    visitor.Field("uvMax", _uvMax);
    if (visitor.IsReading()) {
        SetUvRect(_uvMin, _uvMax);
        _fillAmount = Clamp01(_fillAmount);
        _fillMethod = method >= 0 && method <= 3 ? static_cast<FillMethod>(method) : FillMethod::None;
    }
}

} // namespace engine
