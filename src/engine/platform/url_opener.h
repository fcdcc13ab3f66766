#pragma once

#include <string>
#include <vector>

namespace engine {

// Opens a web address in the system browser (store pages, privacy policy). Only well-formed https
// addresses are ever handed on: a stored or remote value can never launch another scheme or
// program. The game reaches it through UrlOpener::Current().
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address is refused or nothing could open it.
    bool Open(const std::string& url);

    // https://, a host, no spaces or control characters.
    static bool IsAllowed(const std::string& url);
    static UrlOpener& Current();
    // Not owned; null restores the default, which only logs.
    static void SetCurrent(UrlOpener* opener);

protected:
    // Called with allowed addresses only.
    virtual bool OpenAllowed(const std::string& url) = 0;
};

// Test double: remembers what was opened.
class RecordingUrlOpener : public UrlOpener {
public:
    const std::vector<std::string>& Opened() const { return _opened; }

protected:
    bool OpenAllowed(const std::string& url) override {
        _opened.push_back(url);
        return true;
    }

private:
    std::vector<std::string> _opened;
};

} // namespace engine
