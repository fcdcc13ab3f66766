/*
 * Holds the GLSL text of the renderer's programs, with one-line switches that cut variants out of
 * a shared source. The bodies have no #version line, so that line must be put first, then any
 * switches, then the body. Stages are joined by the names of their varyings, so a renamed output
 * has to be renamed in its fragment stage too. UI quads share one vertex stage, and the switches
 * given to the fragment stage decide how much of its shape code remains.
 */
#include "engine/render/private/shaders.h"

namespace engine::shaders {

// Changes what LitVertex outputs, from vNormal, vBase, vSky and vSun to vColor alone, so a program
// built with it must pair with LitFlatFragment.
const char* const FlatFacesDefine = "#define FLAT_FACES 1\n";
// Fixes BillboardFragment to the falloff that a vShape of 2.5 or more would pick, and vShape is
// then ignored.
const char* const ShadowOnlyDefine = "#define SHADOW_ONLY 1\n";
// Leaves a bare choice between font and solid: a shape number above 0.5 samples the font, so a
// circle (2) sent here would come out as a piece of the atlas. Radial fill is ignored.
const char* const PlainQuadsDefine = "#define PLAIN_QUADS 1\n";
// Tested before PLAIN_QUADS, so it wins if both are set.
const char* const SolidQuadsDefine = "#define SOLID_QUADS 1\n";
// Same formula as the full program's vignette branch, without the radial cut.
const char* const VignetteOnlyDefine = "#define VIGNETTE_ONLY 1\n";
// Matters only together with SHAPE; without SHAPE the radial test is compiled in anyway.
const char* const RadialFillDefine = "#define RADIAL_FILL 1\n";
// Read only inside the SHAPE branch, where the outline comes from SHAPE instead of params.w. Ring
// and vignette read params.w as a measure, which a textured vertex uses for its outline number.
const char* const TexturedDefine = "#define TEXTURED 1\n";

// Ambient is weighted 0.8 + 0.2 * n.y: full facing up, 0.6 facing down. For a capsule scaled (1,
// 2, 1), cap is 1 / 4 = 0.25, so an upper vertex at y 0 moves to 0.25 and one at 0.5 stays at 0.5;
// the cap is then 0.5 world units high, equal to its radius. The normal shortcut holds while the
// model matrix is rotation times scale without shear, and the small floors keep a zero scale from
// dividing by zero.
const char* const LitVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef FLAT_FACES
// Every vertex of a face of a box or a plane has the face's normal: the face is lit here once.
flat out vec4 vColor;
#else
out vec3 vNormal;
// The instance's colour terms, so a pixel only weighs them by its normal: the base (ambient from
// below plus emission, or the plain colour when unlit), the ambient gained facing up and the sun.
flat out vec4 vBase;
flat out vec3 vSky;
flat out vec3 vSun;
#endif
void main() {
    bool unlit = iEmission.a >= 0.5;
    vec3 ambient = unlit ? vec3(0.0) : iColor.rgb * uAmbient;
    vec4 base = vec4((unlit ? iColor.rgb : ambient * 0.8) + iEmission.rgb, iColor.a);
    vec3 sky = ambient * 0.2;
    vec3 sun = unlit ? vec3(0.0) : iColor.rgb * uLightColor;
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 scale = vec3(length(iModel0.xyz), length(iModel1.xyz), length(iModel2.xyz));
    vec3 p = aPosition.xyz;
    if (aPosition.w != 0.0) {
        // Capsule halves part along y so the caps stay round: cap height in object units.
        float cap = min(0.5, min(scale.x, scale.z) / (2.0 * max(scale.y, 1e-4)));
        p.y = aPosition.w * (0.5 - cap) + p.y * 2.0 * cap;
    }
    gl_Position = uViewProj * model * vec4(p, 1.0);
    // Inverse transpose of rotation times scale, without a matrix inverse per vertex.
    vec3 normal = mat3(model) * (aNormal / max(scale * scale, vec3(1e-8)));
#ifdef FLAT_FACES
    vec3 n = normalize(normal);
    vColor = vec4(base.rgb + sky * n.y + sun * max(dot(n, -uLightDir), 0.0), base.a);
#else
    vNormal = normal;
    vBase = base;
    vSky = sky;
    vSun = sun;
#endif
}
)";

// Interpolation shortens normals between vertices, hence the normalize per pixel. uLightDir points
// the way the light travels and is used as given, so it must have unit length.
const char* const LitFragment = R"(
in vec3 vNormal;
flat in vec4 vBase;
flat in vec3 vSky;
flat in vec3 vSun;
uniform vec3 uLightDir;
out vec4 fragColor;
// The software renderer pays for every operation here on each pixel, so the per-instance part of
// the lighting is left to the vertex shader.
void main() {
    vec3 n = normalize(vNormal);
    fragColor = vec4(vBase.rgb + vSky * n.y + vSun * max(dot(n, -uLightDir), 0.0), vBase.a);
}
)";

// A flat input takes one vertex's value for the whole triangle, which is right because the
// vertices of a face share a normal.
const char* const LitFlatFragment = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The quad is spanned by the two world axes given, so these decide which way it faces. With size
// 4, a corner at 0.5 lies 2 units out and gets vUv 1, the radius where the round shapes end.
const char* const BillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vUv;
out vec4 vColor;
out float vShape;
void main() {
    vec3 p = iCenterSize.xyz + (uAxisX * aCorner.x + uAxisY * aCorner.y) * iCenterSize.w;
    gl_Position = uViewProj * vec4(p, 1.0);
    vUv = aCorner * 2.0;
    vColor = iColor;
    vShape = iParams.x;
}
)";

// The soft glow is squared to thin its rim: at r = 0.5 smoothstep gives 0.5, so coverage is 0.25.
// Thresholds sit halfway between shape numbers, so small interpolation errors can't switch shape.
// Fully clear pixels, such as a disc's corners, are discarded and write no depth either.
const char* const BillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vShape;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a;
#ifdef SHADOW_ONLY
    a = 1.0 - smoothstep(0.35, 1.0, r);
#else
    if (vShape < 0.5) {
        a = 1.0 - smoothstep(0.0, 1.0, r);
        a *= a;
    } else if (vShape < 1.5) {
        a = 1.0 - smoothstep(0.9, 1.0, r);
    } else if (vShape < 2.5) {
        a = 1.0;
    } else {
        a = 1.0 - smoothstep(0.35, 1.0, r);
    }
#endif
    if (a <= 0.0) {
        discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// One triangle over the whole screen, from the vertex number alone: the scene's smaller picture
// stretched over the screen, filtered.
const char* const UpscaleVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
    vUv = corner * 0.5 + 0.5;
}
)";

// Alpha is forced to 1, so whatever the scene left in its alpha channel has no effect here. The
// triangle's vUv runs to 2, but clipping leaves 0 to 1 on the screen.
const char* const UpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uImage, vUv).rgb, 1.0);
}
)";

// Pixels count from the bottom left, so y needs no flip: on a screen 1920 wide, x = 960 lands at
// 0. Depth is the same for each quad, which leaves layering to draw order.
const char* const UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec2 aTexcoord;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec2 vTexcoord;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    vTexcoord = aTexcoord;
}
)";

// Shape numbers are matched within half a unit. The picture step comes first because it replaces
// shape 7 with the outline in params.w. The last three tests have no upper bound and must stay in
// falling order, or a triangle (8) would be drawn as an arrow. The factor 0.4472136 is 1 /
// sqrt(5), which turns the slant into a true distance from the edge. For the radial fill, the
// middle of the right edge has turn 0.25 clockwise, so a fill of 0.5 keeps it; reversed, its turn
// is 0.75 and it is cut.
const char* const UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec2 vTexcoord;
uniform sampler2D uFont;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    float shape = vParams.x;
    vec4 base = vColor;
#if defined(SOLID_QUADS)
    // Plain rectangles alone: the software renderer would sample the font on every pixel of a
    // select between a glyph and a rectangle, whichever it is.
    float a = 1.0;
#elif defined(PLAIN_QUADS)
    float a = shape > 0.5 ? texture(uFont, vUv).r : 1.0;
#elif defined(VIGNETTE_ONLY)
    float a = smoothstep((1.0 - 0.9 * vParams.w) * 0.6, 1.42, length(vUv));
#else
#ifdef SHAPE
    // One outline's program: the shape is known here, so only its own branch is left to run.
    shape = float(SHAPE);
#ifdef TEXTURED
    base *= texture(uImage, vTexcoord);
#endif
#else
    if (shape > 6.5 && shape < 7.5) {
        // A rendered picture, cut to the outline its image's sprite names.
        base *= texture(uImage, vTexcoord);
        shape = vParams.w;
    }
#endif
    float a = 1.0;
    float r = length(vUv);
    float edge = max(fwidth(r), 1e-3);
    if (shape > 0.5 && shape < 1.5) {
        a = texture(uFont, vUv).r;
    } else if (shape > 1.5 && shape < 2.5) {
        a = 1.0 - smoothstep(1.0 - edge, 1.0, r);
    } else if (shape > 2.5 && shape < 3.5) {
        a = (1.0 - smoothstep(1.0 - edge, 1.0, r)) * smoothstep(vParams.w - edge, vParams.w, r);
    } else if (shape > 3.5 && shape < 4.5) {
        vec2 q = abs(vUv);
        float d = pow(pow(q.x, 8.0) + pow(q.y, 8.0), 0.125);
        a = 1.0 - smoothstep(1.0 - max(fwidth(d), 1e-3), 1.0, d);
    } else if (shape > 7.5) {
        // Triangle pointing right, its tip at the middle of the right edge.
        float slant = ((1.0 - vUv.x) - 2.0 * abs(vUv.y)) * 0.4472136;
        float es = max(fwidth(slant), 1e-3);
        float ex = max(fwidth(vUv.x), 1e-3);
        a = smoothstep(0.0, es, slant) * smoothstep(-1.0, -1.0 + ex, vUv.x);
    } else if (shape > 5.5) {
        // Arrow pointing right: a triangular head on a shaft.
        float ex = max(fwidth(vUv.x), 1e-3);
        float head = smoothstep(0.0, ex, (1.0 - vUv.x) - abs(vUv.y)) * step(0.0, vUv.x);
        float shaft = smoothstep(0.0, ex, 0.36 - abs(vUv.y)) * step(-1.0, vUv.x) * step(vUv.x, 0.05);
        a = max(head, shaft);
    } else if (shape > 4.5) {
        // Vignette: clear in the middle, the colour towards the corners.
        float inner = 1.0 - 0.9 * vParams.w;
        a = smoothstep(inner * 0.6, 1.42, r);
    }
#if !defined(SHAPE) || defined(RADIAL_FILL)
    if (vParams.y < 1.0) {
        // Radial fill from the top, clockwise unless the direction says otherwise.
        float angle = atan(vUv.x, vUv.y);
        if (vParams.z > 0.5) {
            angle = -angle;
        }
        float turn = fract(angle / 6.2831853 + 1.0);
        if (turn > vParams.y) {
            a = 0.0;
        }
    }
#endif
#endif
    fragColor = vec4(base.rgb, base.a * a);
}
)";

} // namespace engine::shaders
