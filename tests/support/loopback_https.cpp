/*
 * Runs a small HTTPS server on the loopback interface for tests, as a Python child process. The
 * constructor makes a certificate, starts the script and waits for it to write its port to a file;
 * the destructor stops it. Test and server talk through files in one directory: answers go in
 * under control, and the requests received come back as lines of JSON.
 */
#include "support/loopback_https.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// Not declared by <unistd.h> without _GNU_SOURCE.
extern char** environ; // NOLINT(readability-redundant-declaration)

namespace testing_support {

// Nothing is thrown on failure: the constructor stores a reason in _error and returns, so a test
// has to look at that before using the server.
LoopbackHttps::LoopbackHttps() {
    const std::string cert = _dir.File("cert.pem");
    const std::string key = _dir.File("key.pem");
    // The subject alternative name holds the IP because clients match an address against that
    // entry. The paths stand in single quotes for the shell, so they must not contain one.
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        _error = "openssl could not make a certificate";
        return;
    }
    std::filesystem::create_directories(_dir.File("control"));
    const std::string script = std::string(KA_TESTS_DIR) + "/support/loopback_https.py";
    const std::string portFile = _dir.File("port");
    std::vector<std::string> argv = {"python3",     script,
                                     "--cert",      cert,
                                     "--key",       key,
                                     "--port-file", portFile,
                                     "--log-file",  _dir.File("requests.jsonl"),
                                     "--control",   _dir.File("control")};
    // posix_spawnp wants a null-terminated array of char pointers. They point into the strings of
    // argv, which must not change until the call is done.
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, args.data(), environ) != 0) {
        _error = "python3 could not be started";
        return;
    }
    _pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        int port = 0;
        // A port file that is missing or still empty fails this read, and the loop tries again 20
        // ms later.
        if (in >> port && port > 0) {
            _port = port;
            return;
        }
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. The
        // child is then reaped, so _pid is cleared to keep the destructor from signalling a number
        // that may belong to another process.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            _error = "the test server stopped at once";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // _pid is kept here, so the destructor still stops a server that was merely slow.
    _error = "the test server did not start in time";
}

LoopbackHttps::~LoopbackHttps() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int status = 0;
        // Waits for the child to end, which leaves no zombie and means the server is gone before
        // its directory is.
        waitpid(_pid, &status, 0);
    }
}

std::string LoopbackHttps::Url(const std::string& path) const {
    // The slash is added here, so path comes without a leading one.
    return "https://127.0.0.1:" + std::to_string(_port) + "/" + path;
}

void LoopbackHttps::SetAnswer(const std::string& name, const nlohmann::json& answer) const {
    const std::string file = _dir.File("control/" + name + ".json");
    {
        // Written under another name and then renamed, so the server never reads half an answer.
        // The inner block closes the stream before the rename.
        std::ofstream out(file + ".tmp", std::ios::trunc);
        out << answer.dump();
    }
    std::filesystem::rename(file + ".tmp", file);
}

std::vector<nlohmann::json> LoopbackHttps::Requests() const {
    std::vector<nlohmann::json> requests;
    std::ifstream in(_dir.File("requests.jsonl"));
    std::string line;
    while (std::getline(in, line)) {
        // Parsed without exceptions: a line the server is still writing comes back discarded and
        // is skipped.
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) {
            requests.push_back(std::move(parsed));
        }
    }
    return requests;
}

bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // poll and done run at least once, even with 0 seconds, and done is asked before the clock, so
    // success on the last pass still counts.
    for (;;) {
        poll();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace testing_support
