#include "engine/render/gl_api.h"

namespace engine::gl {

bool Api::Load(ProcLoader loader, const char*& missing) {
    missing = nullptr;
    if (loader == nullptr) {
        missing = "loader";
        return false;
    }
// NOLINTBEGIN(bugprone-macro-parentheses): `type` is a function pointer type, not an expression
#define KA_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(loader("gl" #name));                                                       \
    if (name == nullptr && missing == nullptr) {                                                             \
        missing = "gl" #name;                                                                                \
    }
    KA_GL_FUNCTIONS(KA_GL_LOAD)
#undef KA_GL_LOAD
    // NOLINTEND(bugprone-macro-parentheses)
    return missing == nullptr;
}

} // namespace engine::gl
