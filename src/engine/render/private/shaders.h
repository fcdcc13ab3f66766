#pragma once

namespace engine::shaders {

// Bodies shared by GL 3.3 core and GLES 3.0; the renderer prepends the version line.
extern const char* const LitVertex;
extern const char* const LitFragment;
// With FlatFacesDefine before LitVertex: lit once per face, for meshes of flat faces only.
extern const char* const LitFlatFragment;
extern const char* const FlatFacesDefine;
extern const char* const BillboardVertex;
extern const char* const BillboardFragment;
extern const char* const UpscaleVertex;
extern const char* const UpscaleFragment;
extern const char* const UiVertex;
extern const char* const UiFragment;

// Variants for the software renderer, which runs every branch of a shader for every pixel: a
// define put before both shaders of a program keeps only what its draws need.
// Before BillboardFragment: the blob shadows' falloff alone.
extern const char* const ShadowOnlyDefine;
// Before UiFragment: plain rectangles and glyphs, or vignettes, without a radial fill or a picture
// (see UiShaderFor).
extern const char* const PlainQuadsDefine;
// Before UiFragment: plain rectangles alone.
extern const char* const SolidQuadsDefine;
extern const char* const VignetteOnlyDefine;
// Before UiFragment, one outline's program: "#define SHAPE n" (a UiShape) and, when its quads have a
// radial fill, RadialFillDefine after it, or TexturedDefine when it cuts a picture out of uImage.
extern const char* const RadialFillDefine;
extern const char* const TexturedDefine;

} // namespace engine::shaders
