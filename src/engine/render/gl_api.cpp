/*
 * Fills the pointers of Api by asking the loader for each listed name, and reports a null answer
 * as an error.
 */
#include "engine/render/private/gl_api.h"

namespace engine::gl {

Result<void> Api::Load(ProcLoader loader) {
    if (loader == nullptr) {
        return Error::Of(ErrorCode::Unavailable, "no GL function loader");
    }
    // Keeps the first name that gave null; loading continues past it, so later pointers are still
    // set.
    const char* missing = nullptr;
// NOLINTBEGIN(bugprone-macro-parentheses): `type` is a function pointer type, not an expression
#define KA_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(loader("gl" #name));                                                       \
    if (name == nullptr && missing == nullptr) {                                                             \
        missing = "gl" #name;                                                                                \
    }
    // The row for Clear, for example, stores the result of looking up "glClear" in Clear.
    KA_GL_FUNCTIONS(KA_GL_LOAD)
#undef KA_GL_LOAD
    // NOLINTEND(bugprone-macro-parentheses)
    if (missing != nullptr) {
        return Error::Of(ErrorCode::Unavailable, std::string("GL function missing: ") + missing);
    }
    return {};
}

} // namespace engine::gl
