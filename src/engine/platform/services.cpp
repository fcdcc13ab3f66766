/*
 * Keeps the haptics device and the address opener in use as one service of the current engine, and
 * vets each address before an opener sees it. Both pointers start at built-in defaults and go back
 * to them when SetCurrent() is given null, so Current() can dereference without a check. Open()
 * runs IsAllowed() first and reaches the virtual OpenAllowed() only when that passes.
 */
#include "engine/core/log.h"

#include "engine/core/engine.h"
#include "engine/platform/haptics.h"
#include "engine/platform/url_opener.h"

namespace engine {
namespace {

class SilentHaptics : public Haptics {
public:
    void Vibrate(float, float, float) override {}
    void Stop() override {}
};

class LoggingUrlOpener : public UrlOpener {
protected:
    bool OpenAllowed(const std::string& url) override {
        Log::Line("no browser here to open " + url);
        return false;
    }
};

SilentHaptics g_silentHaptics;
LoggingUrlOpener g_loggingOpener;

// The installed services; a stopped engine forgets them, so a new run starts with the silent ones.
struct InstalledServices {
    Haptics* haptics = &g_silentHaptics;
    UrlOpener* opener = &g_loggingOpener;
};

InstalledServices& Installed() {
    return Engine::Current().Service<InstalledServices>();
}

} // namespace

Haptics& Haptics::Current() {
    return *Installed().haptics;
}

void Haptics::SetCurrent(Haptics* haptics) {
    Installed().haptics = haptics != nullptr ? haptics : &g_silentHaptics;
}

bool UrlOpener::IsAllowed(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 2048 || url.compare(0, scheme.size(), scheme) != 0) {
        return false;
    }
    const char first = url[scheme.size()];
    if (first == '/' || first == '.' || first == ':' || first == '@') {
        return false; // no host
    }
    for (const char c : url) {
        // Where char is signed, a byte such as 0xC3 would be negative and count as a control
        // character; as 195 it passes.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') {
            return false;
        }
    }
    return true;
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Line("refused to open a non-https address");
        return false;
    }
    return OpenAllowed(url);
}

UrlOpener& UrlOpener::Current() {
    return *Installed().opener;
}

void UrlOpener::SetCurrent(UrlOpener* opener) {
    Installed().opener = opener != nullptr ? opener : &g_loggingOpener;
}

} // namespace engine
