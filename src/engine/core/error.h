#pragma once

// The one way the engine and the game report a runtime failure (a missing file, bad content, a store
// that cannot open, a bad command line): a function returns Result<T>, which holds either its value
// or an Error. Programmer errors are not reported this way; they are debug assertions (KA_ASSERT).
//
//     Result<Options> ParseCommandLine(...);
//     KA_TRY_ASSIGN(Options options, ParseCommandLine(args));   // returns the error to our caller
//     KA_TRY(LoadBuildList());                                   // the same for Result<void>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* what, const char* file, int line,
                                         const char* function) {
    std::fprintf(stderr, "%s:%d: %s: assertion failed: %s (%s)\n", file, line, function, what, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine

// An invariant that only a bug can break (a handle of the wrong type, a broken back-pointer, the
// value of a failed Result). Checked wherever KA_ASSERTS is on (the dev, sanitizer and fuzz builds,
// whatever NDEBUG says); the release build trusts it and evaluates nothing.
#if defined(KA_ASSERTS) && KA_ASSERTS
#define KA_ASSERT(condition, what)                                                                           \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::engine::AssertionFailed(#condition, what, __FILE__, __LINE__, __func__))
#else
#define KA_ASSERT(condition, what) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

namespace engine {

enum class ErrorCode {
    Content,     // a content file is missing, malformed or inconsistent: file and JSON path are set
    Io,          // a file or folder cannot be read or written
    BadInput,    // outside text (the command line, a scripted input file) is malformed
    Unavailable, // a device or service cannot start (no GL context, no display)
    Store,       // a saved-data store cannot be used
};

// What went wrong. For content, `file` and `jsonPath` (a JSON pointer such as
// "/objects/0/components/1/fields/_speed") say where.
struct Error {
    std::string file;
    std::string jsonPath;
    std::string message;
    ErrorCode code = ErrorCode::Content;

    static Error Of(ErrorCode code, std::string message) { return Error{{}, {}, std::move(message), code}; }

    // "<file>: <json path>: <what>" for content, the message alone otherwise.
    std::string ToString() const {
        if (code != ErrorCode::Content || (file.empty() && jsonPath.empty())) {
            return message;
        }
        return (file.empty() ? "" : file + ": ") + (jsonPath.empty() ? "/" : jsonPath) + ": " + message;
    }
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}
    Result(Error error) : _value(std::move(error)) {}

    bool HasValue() const { return _value.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() & {
        KA_ASSERT(HasValue(), "the value of a failed result");
        return std::get<0>(_value);
    }
    const T& Value() const& {
        KA_ASSERT(HasValue(), "the value of a failed result");
        return std::get<0>(_value);
    }
    T&& Value() && {
        KA_ASSERT(HasValue(), "the value of a failed result");
        return std::get<0>(std::move(_value));
    }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    // The value, or `fallback` on failure (for callers that go on with a default).
    T ValueOr(T fallback) && { return HasValue() ? std::get<0>(std::move(_value)) : std::move(fallback); }

    const Error& GetError() const {
        KA_ASSERT(!HasValue(), "the error of a successful result");
        return std::get<1>(_value);
    }
    Error TakeError() && {
        KA_ASSERT(!HasValue(), "the error of a successful result");
        return std::get<1>(std::move(_value));
    }

private:
    std::variant<T, Error> _value;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)) {}

    bool HasValue() const { return !_error.has_value(); }
    explicit operator bool() const { return HasValue(); }
    const Error& GetError() const {
        KA_ASSERT(_error.has_value(), "the error of a successful result");
        return *_error;
    }
    Error TakeError() && {
        KA_ASSERT(_error.has_value(), "the error of a successful result");
        return std::move(*_error);
    }

private:
    std::optional<Error> _error;
};

} // namespace engine

#define KA_CONCAT_INNER(a, b) a##b
#define KA_CONCAT(a, b) KA_CONCAT_INNER(a, b)

// Returns the error of a failed Result<...> expression from the enclosing function.
#define KA_TRY(expression)                                                                                   \
    do {                                                                                                     \
        if (auto ka_try_result = (expression); !ka_try_result) {                                             \
            return std::move(ka_try_result).TakeError();                                                     \
        }                                                                                                    \
    } while (false)

// `declaration` = the value of a successful Result<T> expression; a failure returns its error from the
// enclosing function. KA_TRY_ASSIGN(auto script, ScriptedInput::Load(file));
// NOLINTBEGIN(bugprone-macro-parentheses): `declaration` is a declaration, not an expression
#define KA_TRY_ASSIGN(declaration, expression)                                                               \
    auto KA_CONCAT(ka_try_result_, __LINE__) = (expression);                                                 \
    if (!KA_CONCAT(ka_try_result_, __LINE__)) {                                                              \
        return std::move(KA_CONCAT(ka_try_result_, __LINE__)).TakeError();                                   \
    }                                                                                                        \
    declaration = std::move(KA_CONCAT(ka_try_result_, __LINE__)).Value()
// NOLINTEND(bugprone-macro-parentheses)
