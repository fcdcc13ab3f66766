#include "engine/platform/platform.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/platform/private/controllers.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/screen.h"

#include <SDL2/SDL.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KA_LEAK_CHECKED 1
#endif
#endif
#ifdef KA_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {
namespace {

// Under the leak checker only: the GL driver keeps allocations it never frees and is unloaded when the
// context goes, so its leak reports would name no module and no suppression could tell them from ours.
// Marking every library loaded by now as never-unloaded keeps their names for the report at exit, where
// the suppressions file (scripts/lsan.supp) matches the driver's modules only.
void KeepLoadedLibrariesForLeakReports() {
#ifdef KA_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and is skipped.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                // NOLOAD: only marks a library that is already there, never loads one.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero tells dl_iterate_phdr to go on to the next library; anything else would end the
            // walk.
            return 0;
        },
        nullptr);
#endif
}

class SdlUrlOpener : public UrlOpener {
protected:
    bool OpenAllowed(const std::string& url) override {
        // SDL reports success even when nothing opened; only a refusal is worth a line.
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log::Line(std::string("could not open the address: ") + SDL_GetError());
            return false;
        }
        return true;
    }
};

// Connects the input system to PumpEvents. It holds plain references, so the platform and the
// world must both be alive whenever it is polled.
class PlatformInputSource : public InputSource {
public:
    PlatformInputSource(Platform& platform, World& world) : _platform(platform), _world(world) {}
    void Poll(InputState& state, int frame) override {
        (void)frame;
        _platform.PumpEvents(_world, state);
    }

private:
    Platform& _platform;
    World& _world;
};

void* LoadGlProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

} // namespace

struct Platform::Impl {
    ~Impl() { Destroy(); }
    void Destroy();
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    void (*flush)() = nullptr; // glFlush
    Controllers controllers;
    SdlUrlOpener opener;
};

Platform::Platform() : _impl(std::make_unique<Impl>()) {}

Platform::~Platform() {
    // Both services point into _impl, so they must be withdrawn before it is freed.
    Haptics::SetCurrent(nullptr);
    UrlOpener::SetCurrent(nullptr);
    _impl.reset(); // controllers and context go before the subsystems stop
    // SDL counts subsystem starts; this balances the single successful start in Create.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// The context belongs to the window and goes first. The null checks cover a Create that failed
// halfway. The pointers are not cleared, so this may run only once, from the destructor.
void Platform::Impl::Destroy() {
    if (context != nullptr) {
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
}

Result<std::unique_ptr<Platform>> Platform::Create(const PlatformOptions& options) {
    // Touches and the mouse are told apart by the platform; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        return Error::Of(ErrorCode::Unavailable,
                         std::string("cannot start the video system: ") + SDL_GetError());
    }
    auto platform = std::unique_ptr<Platform>(new Platform());
    Impl& impl = *platform->_impl;
    if (!options.controllerMappings.empty()) {
        Controllers::AddMappings(options.controllerMappings);
    }
    const int width = std::clamp(options.width, 64, 16384);
    const int height = std::clamp(options.height, 64, 16384);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Desktop GL 3.3 core first, then GLES 3.0: the shaders are the same either way.
    struct Profile {
        int mask;
        int major, minor;
        bool gles;
    };
    const Profile profiles[2] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                                 {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    std::string lastError = "no GL profile tried";
    for (const Profile& profile : profiles) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height, flags);
        if (impl.window == nullptr) {
            lastError = SDL_GetError();
            continue;
        }
        impl.context = SDL_GL_CreateContext(impl.window);
        if (impl.context != nullptr) {
            platform->_gles = profile.gles;
            break;
        }
        lastError = SDL_GetError();
        SDL_DestroyWindow(impl.window);
        impl.window = nullptr;
    }
    if (impl.context == nullptr) {
        return Error::Of(ErrorCode::Unavailable, "cannot create a GL 3.3 or GLES 3.0 context: " + lastError);
    }
    SDL_GL_MakeCurrent(impl.window, impl.context);
    impl.flush = reinterpret_cast<void (*)()>(LoadGlProc("glFlush"));
    KeepLoadedLibrariesForLeakReports();
    // Adaptive sync when offered, plain vsync otherwise.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    platform->_fullscreen = options.fullscreen;
    platform->UpdateScreenSize();
    Haptics::SetCurrent(&impl.controllers.Rumble());
    UrlOpener::SetCurrent(&impl.opener);
    Log::Line(std::string("window ") + std::to_string(Screen::Width()) + "x" +
              std::to_string(Screen::Height()) + " on " + SDL_GetCurrentVideoDriver() +
              (platform->_gles ? ", GLES 3.0" : ", GL 3.3 core"));
    return platform;
}

GlProcLoader Platform::ProcLoader() const {
    return &LoadGlProc;
}

Vec2 Platform::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

void Platform::Present() {
    // A window's swap hands the frame to the driver, but the offscreen driver's surface is a pbuffer,
    // whose swap hands over nothing: a software driver then keeps binning frame after frame until its
    // queue fills (tens of MB). The flush sends each frame on; after a real swap it has nothing to do.
    if (_impl->flush != nullptr) {
        _impl->flush();
    }
    SDL_GL_SwapWindow(_impl->window);
}

void Platform::UpdateScreenSize() {
    const Vec2 size = DrawableSize();
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

void Platform::ToggleFullscreen() {
    _fullscreen = !_fullscreen;
    if (SDL_SetWindowFullscreen(_impl->window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Line(std::string("fullscreen switch failed: ") + SDL_GetError());
        // The flag was flipped before the attempt, so a refusal flips it back and IsFullscreen
        // keeps matching the window.
        _fullscreen = !_fullscreen;
    }
    UpdateScreenSize();
}

Vec2 Platform::WindowToScreen(float x, float y) const {
    // Mouse positions come in window points; a high-DPI drawable has more pixels than points.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(_impl->window, &windowW, &windowH);
    const Vec2 drawable = DrawableSize();
    // The lower limit of 1 avoids dividing by zero for a window without size.
    const float sx = drawable.x / static_cast<float>(std::max(windowW, 1));
    const float sy = drawable.y / static_cast<float>(std::max(windowH, 1));
    // Window y grows downwards from the top, screen y upwards from the bottom. With a 1280x720
    // window and a 2560x1440 drawable, (100, 50) becomes (200, 1340).
    return Vec2(x * sx, drawable.y - y * sy);
}

// Window focus events and the app's background and foreground events both lead here, so it can run
// twice in a row with the same value.
void Platform::HandleFocus(World& world, InputState& state, bool focused) {
    if (!focused) {
        // Releases that happen while away never arrive: let go of everything now.
        _keyboard.ReleaseAll(state);
        _impl->controllers.ReleaseAll(state);
        state.CancelPointers();
    }
    world.SetApplicationPaused(!focused);
}

// One case per kind of SDL event. NOLINTNEXTLINE(readability-function-size)
void Platform::PumpEvents(World& world, InputState& state) {
    const auto pointer = [&](int64_t id, PointerPhase phase, const Vec2& position) {
        state.QueuePointer(PointerEvent{id, phase, position});
    };
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateScreenSize();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                       event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                HandleFocus(world, state, false);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                HandleFocus(world, state, true);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            HandleFocus(world, state, false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            HandleFocus(world, state, true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            if (down && event.key.repeat != 0) {
                break;
            }
            const SDL_Keycode key = event.key.keysym.sym;
            if (down && (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
                ToggleFullscreen();
            }
            _keyboard.OnKey(KeyCodeFromSdl(key), down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
            _keyboard.OnKey(KeyCode::Mouse0 + button, down);
            if (button == 0) {
                pointer(
                    MousePointerId, down ? PointerPhase::Down : PointerPhase::Up,
                    WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.state & SDL_BUTTON_LMASK) != 0) {
                pointer(
                    MousePointerId, PointerPhase::Move,
                    WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 size = DrawableSize();
            const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                                       : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                                    : PointerPhase::Move;
            // Finger ids are never negative here, so they cannot clash with the mouse's id.
            const int64_t id = static_cast<int64_t>(event.tfinger.fingerId) & INT64_MAX;
            pointer(id, phase, Vec2(event.tfinger.x * size.x, (1 - event.tfinger.y) * size.y));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            _impl->controllers.Open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            _impl->controllers.Close(event.cdevice.which, state);
            break;
        default:
            break;
        }
    }
    InputSystem* input = world.GetSystem<InputSystem>();
    if (input == nullptr) {
        return;
    }
    _keyboard.Emit(state, input->Bindings());
    _impl->controllers.Poll(state, input->Bindings());
}

// Reuses an input system the world already has. Each call adds another source, so one call per
// world is enough.
void InstallPlatform(World& world, Platform& platform) {
    InputSystem* input = world.GetSystem<InputSystem>();
    if (input == nullptr) {
        input = &world.AddSystem<InputSystem>();
    }
    input->AddSource(std::make_unique<PlatformInputSource>(platform, world));
}

} // namespace engine
