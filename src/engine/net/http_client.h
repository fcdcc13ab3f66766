#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One HTTPS request. Only https:// addresses are sent; anything else fails without a connection.
struct HttpRequest {
    std::string url;
    std::string body;                 // sent as a POST body
    std::vector<std::string> headers; // "Name: value"
    double timeoutSeconds = 5;
    // PEM bundle to trust instead of the system's (a test server's own certificate).
    std::string caFile;
};

struct HttpResponse {
    // False when no HTTP answer arrived (connection, TLS, time-out, refused address, shut down).
    bool transportOk = false;
    long status = 0;
    std::string body;
    // The Retry-After header's value (empty without one); RetryAfterTime reads it.
    std::string retryAfter;
    // Why the transport failed; never contains the request's address or headers.
    std::string error;
};

// True for https://host... with no spaces or control characters.
bool IsHttpsUrl(const std::string& url);

// Sends requests one after another on a worker thread, so a slow or silent server never holds up a
// frame. Answers wait until Poll(), which runs their callbacks on the calling (main) thread.
// Destroying the client abandons queued and running requests without calling them back.
class HttpClient {
public:
    static constexpr size_t MaxBodyBytes = 1 << 20;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    using Callback = std::function<void(const HttpResponse&)>;
    void Post(HttpRequest request, Callback done);
    // Runs the callbacks of finished requests; call once per frame on the main thread.
    void Poll();
    // Requests sent or waiting whose callbacks have not run yet.
    int Outstanding() const { return _outstanding; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _outstanding = 0;
};

} // namespace engine
