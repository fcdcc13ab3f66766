/*
 * Gives network tests a local HTTPS server, a client and matching settings.
 */
#pragma once

#include "engine/net/http_client.h"
#include "engine/net/services_settings.h"
#include "support/loopback_https.h"

#include <gtest/gtest.h>

// A loopback server and an HTTP client that trusts it, with short time-outs.
class LoopbackTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server.Ok()) << server.Error(); }

    engine::ServicesSettings Settings(const std::string& fetchName) const {
        engine::ServicesSettings settings;
        settings.remoteConfig.endpoint = server.Url("v1/projects/1234/namespaces/" + fetchName);
        settings.remoteConfig.apiKey = "key-that-stays-secret";
        settings.remoteConfig.appId = "1:1234:android:abcd";
        settings.caFile = server.CaFile();
        settings.timeoutSeconds = 1;
        return settings;
    }
    // The client makes progress when polled, so waiting means polling until done returns true.
    bool PollUntil(const std::function<bool()>& done) {
        return testing_support::PollUntil([this] { http.Poll(); }, done);
    }

    // Declared before the client, so it is destroyed after it.
    testing_support::LoopbackHttps server;
    engine::HttpClient http;
};
