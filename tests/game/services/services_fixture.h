/*
 * Builds a small world in which the ad front, its adapters and RemoteConfig run against an
 * in-memory configuration service. FakeRemoteConfig keeps fetched values apart from active ones:
 * Fetch reports the prepared outcome, Activate makes the fetched values current, and lookups fall
 * back to the defaults. ServicesTest installs the fake and the recording sinks as the process-wide
 * current ones, and removes them again so that tests do not affect each other. A test prepares the
 * fake and PlayerPrefs first, then creates the services object and steps the world.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/net/analytics.h"
#include "engine/net/remote_config_client.h"
#include "engine/platform/toast.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/data/remote_config.h"
#include "game/services/ad_adapters.h"
#include "game/services/ads_manager.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <map>

// A remote-configuration service that answers at once with what the test set.
class FakeRemoteConfig : public engine::RemoteConfigClient {
public:
    void CheckAndFixDependencies(std::function<void(engine::DependencyStatus)> done) override {
        // Runs before this call returns, so the caller's next stage may already be finished when
        // it gets control back.
        done(status);
    }
    void SetDefaults(std::vector<std::pair<std::string, std::string>> values) override {
        defaults = std::move(values);
    }
    void Fetch(double cacheLifetimeSeconds, std::function<void(engine::FetchTaskState)> done) override {
        ++fetches;
        lastCacheLifetime = cacheLifetimeSeconds;
        // Copied before the callback, which may read Info() to learn why the fetch failed.
        info = answerInfo;
        done(answer);
    }
    bool Activate() override {
        // Replaces the whole active set; a key missing from the new answer falls back to its
        // default, not to an earlier fetched value.
        active = fetched;
        return true;
    }
    std::optional<double> GetDouble(const std::string& key) const override {
        const std::string* value = Find(key);
        // Empty both for an unknown key and for text that does not parse, such as "yes".
        return value != nullptr ? engine::ParseNumber(*value) : std::nullopt;
    }
    std::string GetString(const std::string& key) const override {
        const std::string* value = Find(key);
        return value != nullptr ? *value : std::string();
    }
    const engine::ConfigInfo& Info() const override { return info; }

    // Active values hide defaults of the same name. The returned pointer refers into those
    // containers and is good until the next Activate or SetDefaults.
    const std::string* Find(const std::string& key) const {
        if (auto it = active.find(key); it != active.end()) {
            return &it->second;
        }
        for (const auto& [name, value] : defaults) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
    // Sets up a good fetch for later; nothing is visible to lookups until Fetch and Activate have
    // been called.
    void Succeed(std::map<std::string, std::string> values) {
        fetched = std::move(values);
        answer = engine::FetchTaskState::Completed;
        answerInfo.lastFetchStatus = engine::LastFetchStatus::Success;
    }

    engine::DependencyStatus status = engine::DependencyStatus::Available;
    // A test that does not call Succeed or set an answer gets a failed fetch.
    engine::FetchTaskState answer = engine::FetchTaskState::Faulted;
    engine::ConfigInfo answerInfo;
    engine::ConfigInfo info;
    std::vector<std::pair<std::string, std::string>> defaults;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    int fetches = 0;
    // Stays negative until the first fetch, which tells "not fetched" from a lifetime of 0.
    double lastCacheLifetime = -1;
};

// A world with a services object (ad front, the three adapters, remote configuration) as the
// Splash scene has it, the fake service, and recording toast and analytics sinks.
class ServicesTest : public testing::Test {
protected:
    // The scene files have to exist before the build list is loaded. EXPECT is used because the
    // ASSERT macros return from the function, which a constructor does not allow.
    ServicesTest() {
        content.Write("scenes/build.json", R"({"scenes": ["Splash", "Menu"]})");
        content.Write("scenes/Splash.json", R"({"objects": []})");
        content.Write("scenes/Menu.json", R"({"objects": [{"name": "MenuRoot"}]})");
        engine::SceneManager::Reset();
        EXPECT_TRUE(engine::SceneManager::LoadBuildList());
        EXPECT_TRUE(engine::SceneManager::LoadScene(world.world(), "Splash"));
        engine::PlayerPrefs::DeleteAll();
        engine::RemoteConfigClient::SetCurrent(&remote);
        engine::Toast::SetCurrent(&toast);
        engine::AnalyticsSink::SetCurrent(&analytics);
    }
    // The current pointers refer to members of this fixture, so they are cleared here, before
    // those members are destroyed.
    ~ServicesTest() override {
        engine::RemoteConfigClient::SetCurrent(nullptr);
        engine::Toast::SetCurrent(nullptr);
        engine::AnalyticsSink::SetCurrent(nullptr);
        engine::PlayerPrefs::DeleteAll();
        engine::SceneManager::Reset();
    }

    // Awaken comes after the last AddComponent, so all five components are present when the object
    // wakes. The result is not stored: a test that calls this directly assigns it to `services`.
    engine::GameObject* NewServices(const std::string& name = "Services") {
        engine::GameObject* object = world->CreateUnderConstruction(name, nullptr);
        object->AddComponent<game::AdsManager>();
        object->AddComponent<game::AdsManagerMAX>();
        object->AddComponent<game::AdsManagerIronsource>();
        object->AddComponent<game::AdmobManager>();
        object->AddComponent<game::RemoteConfig>();
        world->Awaken(*object);
        return object;
    }
    // Creates the services object and lets it start.
    game::AdsManager& Start() {
        services = NewServices();
        world.Step();
        return *services->GetComponent<game::AdsManager>();
    }
    // This and the accessors below dereference `services`, so they may be used only once it is
    // set.
    game::AdsManager& Ads() const { return *services->GetComponent<game::AdsManager>(); }
    game::AdsManagerMAX& Max() const { return *services->GetComponent<game::AdsManagerMAX>(); }
    game::AdsManagerIronsource& Ironsource() const {
        return *services->GetComponent<game::AdsManagerIronsource>();
    }
    game::AdmobManager& Admob() const { return *services->GetComponent<game::AdmobManager>(); }
    game::RemoteConfig& Config() const { return *services->GetComponent<game::RemoteConfig>(); }

    testing_support::TempContent content;
    testing_support::TestWorld world;
    FakeRemoteConfig remote;
    engine::RecordingToast toast;
    engine::RecordingAnalytics analytics;
    engine::GameObject* services = nullptr;
};
