/*
 * Checks how SceneManager loads scenes: by index and name, at once and asynchronously, between
 * frames and inside one, and with broken content. The fixture writes a build list and two small
 * scenes to temporary content and gives each test a world; tests add scenes and templates of their
 * own. Between frames a load happens at once, while one asked for inside a frame waits for its
 * end, so tests run frames with Step and use Invoke to get code into one. Where content is broken,
 * they compare the returned error or count what was logged.
 */
#include "../resources/test_components.h"

#include "engine/core/sequence.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using testing_support::LogCapture;
using testing_support::TempContent;
using testing_support::TestWorld;

namespace {

// A service object that survives scene loads; later copies remove themselves.
class Services : public engine::Behaviour {
    KA_COMPONENT(Services)
public:
    static Services* Instance() { return engine::EngineInstance<Services>().Get(); }
    // Both scenes of the fixture contain a Services object, so loading the second one wakes a
    // second copy while the first is still alive.
    void Awake() override { engine::KeepPersistentSingleton(*this); }
};

struct SceneTest : testing::Test {
    void SetUp() override {
        // Scene files name components by type, so the types are registered before any scene is
        // loaded.
        RegisterTestKinds();
        engine::ComponentRegistry::RegisterComponent<Services>();
        // SceneManager is used through static functions, so what an earlier test left behind is
        // cleared first.
        engine::SceneManager::Reset();
        content.Write("scenes/build.json", R"({"scenes": ["Splash", "Menu"]})");
        // "Logo" refers to "Services", another top object, so the reference can only be resolved
        // across the scene's objects and not within one of them.
        content.Write("scenes/Splash.json", R"({"objects": [
            {"name": "Services", "components": [{"type": "Services"}]},
            {"name": "Logo", "components": [{"type": "Linker", "fields": {"_target": "Services"}}]}]})");
        content.Write("scenes/Menu.json", R"({"objects": [
            {"name": "Services", "components": [{"type": "Services"}]},
            {"name": "Canvas"}]})");
        // Comes last because it reads the build.json written above.
        ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    }
    // The instance outlives the test while its object belongs to this test's world, so it is
    // emptied before the world goes.
    void TearDown() override { engine::EngineInstance<Services>() = nullptr; }
    TempContent content;
    TestWorld t;
};

TEST_F(SceneTest, LoadsByIndexAndKeepsTheFirstPersistentSingleton) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), 0));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Splash");
    engine::GameObject* services = t->Find("Services");
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(t->Find("Logo")->GetComponent<Linker>()->_target.Get(), services)
        << "references across top objects";
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Menu"));
    // The frame lets the Services copy that came with "Menu" disappear before objects are counted.
    t.Step();
    EXPECT_EQ(t->Find("Logo"), nullptr);
    EXPECT_NE(t->Find("Canvas"), nullptr);
    EXPECT_EQ(t->FindObjectsOfType<Services>().size(), 1u);
    EXPECT_EQ(Services::Instance()->gameObject().transform().ChildCount(), 0);
    // Comparing addresses shows that the object from "Splash" survived, not merely that one
    // Services is left.
    EXPECT_EQ(&Services::Instance()->gameObject(), services) << "the first copy lives on";
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 1);
}

TEST_F(SceneTest, ALoadDuringAFrameHappensAtItsEnd) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Splash"));
    engine::GameObject* logo = t->Find("Logo");
    auto* linker = logo->GetComponent<Linker>();
    // The Ref turns false once its object is destroyed; the raw pointer could not tell.
    engine::Ref<engine::GameObject> logoRef(logo);
    t.Step();
    // Asked for from inside the frame: the old scene still runs to the end of that frame.
    bool sawLogoAfterRequest = false;
    // With a delay of 0 the callback runs during the next Step, inside the frame. It captures
    // locals by reference, which is fine because that Step comes before the test returns. A failed
    // ASSERT leaves only the callback, and sawLogoAfterRequest then stays false.
    linker->Invoke("Load", 0, [&] {
        ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Menu"));
        sawLogoAfterRequest = t->Find("Logo") != nullptr;
    });
    t.Step();
    EXPECT_TRUE(sawLogoAfterRequest);
    EXPECT_FALSE(logoRef);
}

TEST_F(SceneTest, AsyncLoadFinishesAndCanBeAwaited) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Splash"));
    auto op = engine::SceneManager::LoadSceneAsync(t.world(), "Menu");
    EXPECT_TRUE(op->isDone) << "between frames the load completes at once";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
    t.Step();
    auto op2 = engine::SceneManager::LoadSceneAsync(t.world(), "Splash");
    t.Step();
    EXPECT_TRUE(op2->isDone);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Splash");
}

TEST_F(SceneTest, ALaterLoadInTheSameFrameWinsAndTheEarlierOneStillFinishes) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Menu"));
    // Filled inside the callback; the check after the frames fails if the callback never ran.
    std::shared_ptr<engine::AsyncOperation> first, second;
    auto* linker = t->CreateGameObject("Loader")->AddComponent<Linker>();
    linker->Invoke("Load", 0, [&] {
        first = engine::SceneManager::LoadSceneAsync(t.world(), "Splash");
        second = engine::SceneManager::LoadSceneAsync(t.world(), "Menu");
    });
    t.Step(2);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isDone) << "nobody waits forever on the superseded load";
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
    // "Logo" exists only in "Splash", so the superseded scene has left nothing in the world.
    EXPECT_EQ(t->Find("Logo"), nullptr);
}

TEST_F(SceneTest, BrokenSceneLeavesTheRunningOneUntouched) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Menu"));
    // No object in this scene is called "Nowhere", so the reference in _peer cannot be resolved
    // and the scene is refused as a whole.
    content.Write(
        "scenes/Bad.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"_peer": "Nowhere"}}]}]})");
    LogCapture log;
    EXPECT_FALSE(engine::SceneManager::LoadScene(t.world(), "Bad"));
    EXPECT_FALSE(engine::SceneManager::LoadScene(t.world(), "../Menu"));
    // The build list has two entries, so index 7 is out of range.
    EXPECT_FALSE(engine::SceneManager::LoadScene(t.world(), 7));
    t.Step();
    EXPECT_NE(t->Find("Canvas"), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
    // One error for each of the three refused loads.
    EXPECT_EQ(log.Errors().size(), 3u);
}

// A scene loaded again is built afresh from the document checked the first time, until the resource
// cache is dropped: then the file is read and checked again, and a now broken scene is refused.
TEST_F(SceneTest, ASceneLoadedAgainIsBuiltAfreshAndReadAgainAfterTheCacheIsCleared) {
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Menu"));
        t.Step();
        EXPECT_EQ(t->FindObjectsOfType<Services>().size(), 1u) << load;
        ASSERT_NE(t->Find("Canvas"), nullptr) << load;
        EXPECT_EQ(t->Find("Canvas")->transform().ChildCount(), 0) << load;
    }
    // Changing the file alone has no effect while the checked document is cached, so Clear has to
    // follow the write.
    content.Write("scenes/Menu.json", R"({"objects": [{"name": "Board"}]})");
    engine::Resources::Clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Menu"));
    t.Step();
    EXPECT_EQ(t->Find("Canvas"), nullptr);
    EXPECT_NE(t->Find("Board"), nullptr);

    content.Write(
        "scenes/Menu.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"_peer": "Nowhere"}}]}]})");
    engine::Resources::Clear();
    LogCapture log;
    // Both attempts fail and log an error each, so the file is checked again every time. "Board"
    // from the last good load stays in the world.
    for (int load = 0; load < 2; ++load) {
        EXPECT_FALSE(engine::SceneManager::LoadScene(t.world(), "Menu")) << "a failed check is never kept";
    }
    t.Step();
    EXPECT_NE(t->Find("Board"), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(SceneTest, AMissingSceneIsAnErrorListingTheBuildList) {
    // A name with a path in it gets the same answer as an unknown one, although a "Menu" scene
    // exists.
    for (const char* name : {"Nope", "../Menu"}) {
        const engine::Result<void> loaded = engine::SceneManager::LoadScene(t.world(), name);
        ASSERT_FALSE(loaded) << name;
        EXPECT_NE(loaded.GetError().message.find(std::string("no scene named '") + name +
                                                 "' (the build list has Splash, Menu)"),
                  std::string::npos)
            << loaded.GetError().ToString();
    }
}

// Every object naming a broken template gets the same error; the log gets it once.
TEST_F(SceneTest, ABrokenTemplateIsReportedOnce) {
    content.WriteResource("Props/Broken",
                          R"({"kind": "Template", "root": {"name": "B", "layer": "Nowhere"}})");
    LogCapture log;
    const auto first = engine::Resources::TryLoadAny("Props/Broken");
    const auto second = engine::Resources::TryLoadAny("Props/Broken");
    ASSERT_FALSE(first);
    ASSERT_FALSE(second);
    EXPECT_EQ(first.GetError().ToString(), second.GetError().ToString());
    EXPECT_EQ(log.Errors().size(), 1u);
}

// The scene's check builds a template it loads for the first time only once: that build is the
// template's own check too, so it reports exactly what loading the template alone reports.
TEST_F(SceneTest, ATemplateFirstLoadedByASceneIsCheckedAsALoadAloneChecksIt) {
    content.WriteResource("Props/Inner",
                          R"({"kind": "Template", "root": {"name": "I", "layer": "Nowhere"}})");
    // The fault sits one level down: "Outer" is sound itself but nests "Inner", whose layer does
    // not exist.
    content.WriteResource("Props/Outer", R"({"kind": "Template", "root": {"name": "O", "children": [
        {"name": "Slot"}, {"template": "Props/Inner"}]}})");
    content.Write("scenes/Bad.json", R"({"objects": [{"name": "Fine"}, {"template": "Props/Outer"}]})");
    LogCapture log;
    const engine::Result<void> scene = engine::SceneManager::LoadScene(t.world(), "Bad");
    ASSERT_FALSE(scene);
    EXPECT_EQ(log.Errors().size(), 2u) << "the template's fault, then the scene's";
    // Asked for before Clear, this is the error kept from the scene's load. After Clear the
    // template is loaded and checked by itself, and both texts must match.
    const std::string remembered = engine::Resources::TryLoadAny("Props/Outer").GetError().ToString();
    engine::Resources::Clear();
    const std::string alone = engine::Resources::TryLoadAny("Props/Outer").GetError().ToString();
    EXPECT_EQ(remembered, alone);
    EXPECT_NE(alone.find("unknown layer"), std::string::npos) << alone;
    // Indices in the path count from 0, so this is the scene's second object.
    EXPECT_EQ(scene.GetError().jsonPath, "/objects/1/template");
    EXPECT_EQ(scene.GetError().message, "cannot load template 'Props/Outer' (" + alone + ")");
}

TEST_F(SceneTest, TemplatesFirstLoadedByASceneAreBuiltInEveryCopyAndStayInstantiable) {
    // The reference is written as a path from the template's own root, "Lamp/Bulb".
    content.WriteResource("Props/Lamp", R"({"kind": "Template", "root": {"name": "Lamp",
        "components": [{"type": "Linker", "fields": {"_target": "Lamp/Bulb"}}], "children": [{"name": "Bulb"}]}})");
    content.WriteResource("Props/Post", R"({"kind": "Template", "root": {"name": "Post",
        "children": [{"template": "Props/Lamp", "position": [0, 2, 0]}]}})");
    content.Write("scenes/Street.json", R"({"objects": [
        {"template": "Props/Post", "name": "A"}, {"template": "Props/Post", "name": "B"},
        {"template": "Props/Lamp", "name": "Loose"}]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene(t.world(), "Street"));
    t.Step();
    // Two lamps come in through "Post" and one directly under the name "Loose". Each must point to
    // its own bulb, even where the root is no longer called "Lamp".
    for (const char* lamp : {"A/Lamp", "B/Lamp", "Loose"}) {
        engine::GameObject* object = t->FindByPath(lamp);
        ASSERT_NE(object, nullptr) << lamp;
        EXPECT_EQ(object->GetComponent<Linker>()->_target.Get(),
                  &object->transform().Find("Bulb")->gameObject())
            << lamp;
    }
    // The height of 2 is set where "Post" nests the lamp, so it has to survive being built as part
    // of a scene.
    EXPECT_FLOAT_EQ(t->FindByPath("B/Lamp")->transform().Position().y, 2);
    auto* post = engine::Resources::Load<engine::ObjectTemplate>("Props/Post");
    ASSERT_NE(post, nullptr);
    // Building the scene must not use the template up: it can still be instantiated afterwards.
    EXPECT_NE(engine::Instantiate(*post), nullptr);
}

} // namespace
