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
extern const char* const ShadowFragment;
extern const char* const UiVertex;
extern const char* const UiFragment;
extern const char* const UiPlainFragment;

} // namespace engine::shaders
