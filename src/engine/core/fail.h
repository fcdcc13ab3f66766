#pragma once

// Loud early returns, for the places where a missing object or a false condition means broken content
// or a broken invariant rather than a case the design allows. The first time a site fails it logs an
// error line naming the source file, line and function, the condition and a message; later failures
// of the same site return quietly, so a fault met every frame does not flood the log. Where "if there
// is none, nothing happens" is the intended behaviour, a plain `if` stays.
//
//     KA_FAIL_NULL_MSG(fighter, "a PlayerControl needs a CharacterControl on its object");
//     KA_FAIL_COND_V_MSG(index >= list.size(), nullptr, "no weapon number " + std::to_string(index));
//
// The message is built only when it is logged.

#include <string>

namespace engine::detail {

// Logs "<file>:<line>: <function>: <message> (<condition>)", with `file` shortened to its path from
// src/ (or its name).
void ReportFailure(const char* file, int line, const char* function, const char* condition,
                   const std::string& message);

} // namespace engine::detail

#define KA_FAIL_COND_IMPL(condition, text, message, ...)                                                     \
    do {                                                                                                     \
        if (condition) [[unlikely]] {                                                                        \
            static bool ka_fail_reported = false;                                                            \
            if (!ka_fail_reported) {                                                                         \
                ka_fail_reported = true;                                                                     \
                ::engine::detail::ReportFailure(__FILE__, __LINE__, __func__, text, message);                \
            }                                                                                                \
            return __VA_ARGS__;                                                                              \
        }                                                                                                    \
    } while (false)

// Returns from a void function when `condition` holds.
#define KA_FAIL_COND_MSG(condition, message) KA_FAIL_COND_IMPL(condition, #condition, message)
// Returns `value` when `condition` holds.
#define KA_FAIL_COND_V_MSG(condition, value, message) KA_FAIL_COND_IMPL(condition, #condition, message, value)
// Returns from a void function when `pointer` is null (a raw pointer or a handle).
#define KA_FAIL_NULL_MSG(pointer, message) KA_FAIL_COND_IMPL(!(pointer), #pointer " is null", message)
// Returns `value` when `pointer` is null.
#define KA_FAIL_NULL_V_MSG(pointer, value, message)                                                          \
    KA_FAIL_COND_IMPL(!(pointer), #pointer " is null", message, value)
