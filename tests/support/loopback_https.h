#pragma once

#include "support/temp_content.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// An HTTPS server on 127.0.0.1 with a certificate made for this test alone; trust it through
// CaFile(). The answers come from SetAnswer; every request it got is in Requests().
class LoopbackHttps {
public:
    LoopbackHttps();
    ~LoopbackHttps();
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    // False (with Error()) when the server could not start.
    bool Ok() const { return _port > 0; }
    const std::string& Error() const { return _error; }
    // "https://127.0.0.1:<port>/<path>"; the path's last segment picks the answer.
    std::string Url(const std::string& path) const;
    std::string CaFile() const { return _dir.File("cert.pem"); }

    // The answer to requests whose path ends in `name` (see loopback_https.py).
    void SetAnswer(const std::string& name, const nlohmann::json& answer) const;
    std::vector<nlohmann::json> Requests() const;

private:
    TempDir _dir;
    int _pid = -1;
    int _port = 0;
    std::string _error;
};

// Calls `poll` until `done` holds or `seconds` of real time pass; true when it held.
bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, double seconds = 15);

} // namespace testing_support
