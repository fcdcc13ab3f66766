/*
 * Runs HTTPS POST requests on one worker thread and hands the answers back on the thread that
 * polls. Post() queues a job and wakes the worker, which performs it with a single reused curl
 * handle and stores the answer with its callback; Poll() takes the stored answers and runs the
 * callbacks. A mutex guards the two lists the threads share, and an atomic flag lets the
 * destructor cut a running transfer short.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

bool IsHttpsUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 4096 || url.compare(0, scheme.size(), scheme) != 0) {
        return false;
    }
    const char first = url[scheme.size()];
    if (first == '/' || first == '.' || first == ':' || first == '@' || first == '?' || first == '#') {
        return false;
    }
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') {
            return false;
        }
    }
    return true;
}

namespace {

struct Job {
    HttpRequest request;
    HttpClient::Callback done;
};

struct Finished {
    HttpResponse response;
    HttpClient::Callback done;
};

// State of one transfer, handed to the curl callbacks as their user pointer. It lives on Perform's
// stack, so it is valid just for that call.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    std::string retryAfter;
    const std::atomic<bool>* stopping = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit: exactly 1048576 bytes
    // pass, one more does not.
    if (transfer.body.size() + bytes > HttpClient::MaxBodyBytes) {
        transfer.tooLarge = true;
        return 0; // aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Curl passes one header line at a time, without a terminating null. The name is compared in lower
// case because header names ignore case: "Retry-After: 120\r\n" leaves "120". Returning fewer
// bytes than given would abort the transfer.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    constexpr std::string_view name = "retry-after:";
    if (line.size() > name.size()) {
        bool match = true;
        for (size_t i = 0; i < name.size() && match; ++i) {
            match = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) == name[i];
        }
        if (match) {
            std::string_view value = line.substr(name.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
                value.remove_prefix(1);
            }
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
                value.remove_suffix(1);
            }
            transfer.retryAfter = std::string(value.substr(0, 64));
        }
    }
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(user);
    return transfer.stopping->load() ? 1 : 0; // non-zero aborts
}

// Runs on the constructing thread before the worker exists, so curl's global setup does not happen
// implicitly inside curl_easy_init on the worker.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::vector<Finished> finished;
    // Touched by Poll() alone, so callbacks can run from it without the lock.
    std::vector<Finished> delivering;
    std::atomic<bool> stopping{false};
    std::thread worker;

    void Run() {
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The predicate also covers spurious wake-ups and jobs posted before the worker
                // first waits. Stopping is tested before the queue is read, so jobs still waiting
                // are abandoned.
                wake.wait(lock, [&] { return stopping.load() || !queue.empty(); });
                if (stopping.load()) {
                    break;
                }
                job = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without the lock, so Post() and Poll() do not wait for the network.
            HttpResponse response = Perform(curl, job.request);
            std::lock_guard lock(mutex);
            finished.push_back(Finished{std::move(response), std::move(job.done)});
        }
        if (curl != nullptr) {
            curl_easy_cleanup(curl);
        }
    }

    HttpResponse Perform(CURL* curl, const HttpRequest& request) {
        HttpResponse response;
        if (curl == nullptr) {
            response.error = "no HTTP client";
            return response;
        }
        if (!IsHttpsUrl(request.url)) {
            response.error = "refused a non-https address";
            return response;
        }
        // Clears the options of the previous request, among them pointers to its dead locals, but
        // keeps open connections for reuse.
        curl_easy_reset(curl);
        Transfer transfer;
        transfer.stopping = &stopping;
        char errorText[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const std::string& header : request.headers) {
            headers = curl_slist_append(headers, header.c_str());
        }
        const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000.0);
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        // A redirect comes back as its 3xx status, so the body and headers are not sent on to an
        // address the server names.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
        }
        // Zero would mean no limit to curl, so anything that rounds down to zero or less gets 5
        // seconds; 2.5 becomes 2500 ms.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 5000L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 5000L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Curl keeps the pointer without copying, so the request must outlive the transfer. The
        // explicit size lets a body contain null bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // Curl calls the progress function only when this is off; without it, shutting down would
        // wait for the transfer to end or time out.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        const CURLcode code = curl_easy_perform(curl);
        // The list must stay alive until the transfer is over, as curl does not copy it.
        curl_slist_free_all(headers);
        if (code == CURLE_OK) {
            // An HTTP error status also lands here; transportOk says just that an answer arrived.
            response.transportOk = true;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
            response.body = std::move(transfer.body);
            response.retryAfter = std::move(transfer.retryAfter);
        } else if (transfer.tooLarge) {
            response.error = "the answer is larger than " + std::to_string(MaxBodyBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            response.error = "timed out";
        } else {
            // The error buffer names hosts and ports at most, never the path or query.
            response.error = std::string(curl_easy_strerror(code));
            if (errorText[0] != '\0') {
                response.error += std::string(" (") + errorText + ")";
            }
        }
        return response;
    }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    InitCurlOnce();
    _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_impl->mutex);
        // Set under the lock so the worker cannot miss the wake-up between testing its predicate
        // and going to sleep.
        _impl->stopping = true;
    }
    _impl->wake.notify_all();
    _impl->worker.join();
}

void HttpClient::Post(HttpRequest request, Callback done) {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->queue.push_back(Job{std::move(request), std::move(done)});
    }
    // A plain int, changed only in Post() and Poll(), so both must be called from the same thread.
    ++_outstanding;
    _impl->wake.notify_one();
}

void HttpClient::Poll() {
    if (_outstanding == 0) {
        return;
    }
    {
        std::lock_guard lock(_impl->mutex);
        // Swapping under the lock and calling back after it lets a callback call Post() without
        // deadlock.
        _impl->delivering.swap(_impl->finished);
    }
    for (Finished& item : _impl->delivering) {
        // Counted down first, so a callback that reads Outstanding() no longer sees its own
        // request.
        --_outstanding;
        if (item.done) {
            item.done(item.response);
        }
    }
    _impl->delivering.clear();
}

} // namespace engine
