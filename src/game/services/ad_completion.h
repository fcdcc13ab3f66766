#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace game {

namespace ad_completion_detail {

template <typename T> struct IsStdFunction : std::false_type {};
template <typename R, typename... A> struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// A callable that can stand for "nothing to run" (an empty std::function, a null function pointer).
template <typename T> constexpr bool CanBeEmpty = IsStdFunction<T>::value || std::is_pointer_v<T>;

} // namespace ad_completion_detail

// What a caller of the ad front runs once its advertisement is over (or at once when none shows). It
// runs at most once: calling it empties it first, and it is moved, never copied, so no adapter can
// keep a second copy to call again; dropped uncalled, it never runs. A callable of up to InlineBytes
// (the closures of the menus and the fight's screens: a few handles and numbers, or a std::function)
// is kept inside it, so asking for an advertisement allocates nothing; a larger one goes to the heap.
class AdCompletion {
public:
    static constexpr std::size_t InlineBytes = 48;

    AdCompletion() noexcept = default;
    // NOLINTNEXTLINE(google-explicit-constructor): "no completion", as callers pass it.
    AdCompletion(std::nullptr_t) noexcept {}
    // An empty std::function or a null function pointer makes an empty completion.
    template <
        typename F, typename D = std::decay_t<F>,
        typename = std::enable_if_t<!std::is_same_v<D, AdCompletion> && !std::is_same_v<D, std::nullptr_t> &&
                                    std::is_invocable_r_v<void, D&>>>
    // NOLINTNEXTLINE(google-explicit-constructor): a lambda passes as a completion.
    AdCompletion(F&& call) {
        if constexpr (ad_completion_detail::CanBeEmpty<D>) {
            if (!call) {
                return;
            }
        }
        if constexpr (FitsInline<D>()) {
            ::new (Place()) D(std::forward<F>(call));
            _ops = &InlineOps<D>;
        } else {
            ::new (Place()) D*(new D(std::forward<F>(call)));
            _ops = &HeapOps<D>;
        }
    }
    AdCompletion(AdCompletion&& other) noexcept { TakeFrom(other); }
    AdCompletion& operator=(AdCompletion&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    AdCompletion& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    AdCompletion(const AdCompletion&) = delete;
    AdCompletion& operator=(const AdCompletion&) = delete;
    ~AdCompletion() { Reset(); }

    // Something is waiting to run.
    explicit operator bool() const noexcept { return _ops != nullptr; }

    // Runs what is waiting, if anything. This is empty before the callable starts, so the callable
    // may ask for the next advertisement through the same slot; the callable is destroyed after it.
    void operator()() {
        if (_ops == nullptr) {
            return;
        }
        AdCompletion run(std::move(*this));
        run._ops->invoke(run.Place());
    }

private:
    struct Ops {
        void (*invoke)(void* callable);
        // Moves the callable from `from` to `to` and ends it at `from`.
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* callable) noexcept;
    };

    template <typename D> static constexpr bool FitsInline() {
        return sizeof(D) <= InlineBytes && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <typename D>
    static constexpr Ops InlineOps{
        [](void* callable) { (*std::launder(static_cast<D*>(callable)))(); },
        [](void* from, void* to) noexcept {
            D* moved = std::launder(static_cast<D*>(from));
            ::new (to) D(std::move(*moved));
            moved->~D();
        },
        [](void* callable) noexcept { std::launder(static_cast<D*>(callable))->~D(); }};
    template <typename D>
    static constexpr Ops HeapOps{
        [](void* callable) { (**std::launder(static_cast<D**>(callable)))(); },
        [](void* from, void* to) noexcept { ::new (to) D*(*std::launder(static_cast<D**>(from))); },
        [](void* callable) noexcept { delete *std::launder(static_cast<D**>(callable)); }};

    void* Place() noexcept { return _storage.data(); }
    void TakeFrom(AdCompletion& other) noexcept {
        if (other._ops != nullptr) {
            other._ops->relocate(other.Place(), Place());
            _ops = other._ops;
            other._ops = nullptr;
        }
    }
    void Reset() noexcept {
        if (_ops != nullptr) {
            const Ops* ops = _ops;
            _ops = nullptr;
            ops->destroy(Place());
        }
    }

    alignas(std::max_align_t) std::array<std::byte, InlineBytes> _storage{};
    const Ops* _ops = nullptr;
};

} // namespace game
