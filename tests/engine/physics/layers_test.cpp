/*
 * Checks that collision layers decide what touches what, and that the settings file behind them is
 * read strictly. The first half drops or rests spheres on a box, runs fixed steps and judges by
 * the sphere's height whether the pair collided. The second half feeds good, broken and absent
 * settings files to the reader and to InstallPhysics. Layer names and the content root are reached
 * through static calls, so the tests apply names before looking them up and put the root back
 * after changing it.
 */
#include "physics_fixture.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <filesystem>
#include <fstream>
#include <ostream>

using engine::Vec3;

namespace {

struct LayerPair {
    const char* falling;
    const char* standing;
    bool collide;
    friend std::ostream& operator<<(std::ostream& out, const LayerPair& p) {
        return out << p.falling << " onto " << p.standing;
    }
};

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerPair> {};

// The ground's top is at y = 0 and the ball starts 1 above it. Sixty steps of 0.02 s make 1.2 s: a
// colliding ball drops 0.7 in about 0.4 s and settles with its centre one radius up, at 0.3. A
// ball that passes through falls about 7 in that time, so the -1 limit, the ground's underside,
// leaves a wide margin.
TEST_P(LayerMatrixTest, BodyLandsOnlyWhereTheMatrixSaysSo) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, GetParam().standing);
    engine::GameObject* ball = Sphere("Ball", {0, 1, 0}, 0.3f, GetParam().falling);
    Tick(60);
    if (GetParam().collide) {
        EXPECT_NEAR(ball->transform().Position().y, 0.3f, 0.02f);
    } else {
        EXPECT_LT(ball->transform().Position().y, -1.0f);
    }
}

// Each pair in both roles: the matrix must hold whichever side moves.
INSTANTIATE_TEST_SUITE_P(
    PhysicsShipped, LayerMatrixTest,
    ::testing::Values(LayerPair{"Player", "Environment", true}, LayerPair{"Environment", "Player", true},
                      LayerPair{"Item", "Player", false}, LayerPair{"Player", "Item", false},
                      LayerPair{"Weapon", "Enemy", false}, LayerPair{"Enemy", "Weapon", false},
                      LayerPair{"Item", "Environment", true}, LayerPair{"Enemy", "DestroyableObject", true}));

// The sphere starts exactly in contact, its centre one radius above the ground, so 20 steps give a
// single Enter and no bounce to blur the log.
TEST_F(PhysicsTest, LayerChangeTakesEffectAtOnce) {
    engine::GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, "Enemy");
    engine::GameObject* crate = Sphere("Crate", {0, 0.3f, 0}, 0.3f, "DestroyableObject");
    ContactLog* crateLog = Log(crate);
    Tick(20);
    ASSERT_NEAR(crate->transform().Position().y, 0.3f, 0.02f);
    ASSERT_EQ(crateLog->Entries(), std::vector<std::string>{"Enter:Ground"});

    // Lifted: the object moves to "Item", which passes through fighters.
    crate->SetLayer(Layer("Item"));
    const auto items = physics->OverlapBox({0, 0.3f, 0}, {0.1f, 0.1f, 0.1f}, 1u << Layer("Item"));
    ASSERT_EQ(items.size(), 1u) << "queries see the new layer before any step";
    // The old layer must no longer match, or the object would be found under both masks.
    EXPECT_TRUE(
        physics->OverlapBox({0, 0.3f, 0}, {0.1f, 0.1f, 0.1f}, 1u << Layer("DestroyableObject")).empty());
    // With the support gone, 0.6 s of free fall covers about 1.8, well past the -0.5 limit. The
    // lost contact must also be reported once as an Exit, though neither object was destroyed or
    // moved by hand.
    Tick(30);
    EXPECT_LT(crate->transform().Position().y, -0.5f);
    EXPECT_EQ(crateLog->Entries(), (std::vector<std::string>{"Enter:Ground", "Exit:Ground"}));
    (void)ground;
}

// The ball already rests on the ground when the matrix changes. An engine that filters pairs only
// when they first meet would keep the old contact and hold the ball up.
TEST_F(PhysicsTest, MatrixChangedWhilePlayingAppliesToTouchingPairs) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, "Environment");
    engine::GameObject* ball = Sphere("Ball", {0, 0.3f, 0}, 0.3f, "Player");
    Tick(10);
    physics->SetLayersCollide(Layer("Player"), Layer("Environment"), false);
    Tick(30);
    EXPECT_LT(ball->transform().Position().y, -0.5f);
}

// ---- the settings file ----

class PhysicsSettingsFileTest : public ::testing::Test {
protected:
    // CTest runs cases in parallel processes: each gets a folder of its own.
    std::string Write(const std::string& text) {
        std::string file = _dir.File("physics.json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller reads the file.
        std::ofstream(file) << text;
        return file;
    }
    testing_support::TempDir _dir;
};

TEST_F(PhysicsSettingsFileTest, ShippedFileNamesTheGameLayersAndTheirMatrix) {
    engine::PhysicsSettings settings;
    auto read = engine::ReadPhysicsSettings(KA_CONTENT_DIR "/settings/physics.json");
    ASSERT_TRUE(read) << read.GetError().ToString();
    settings = *read;
    // Reading the file only fills the settings; the name lookups below depend on this call.
    engine::ApplyLayerNames(settings);
    EXPECT_EQ(engine::Layers::NameToLayer("Default"), 0);
    for (const char* name : {"Player", "Enemy", "DestroyableObject", "Environment", "Item"}) {
        // Zero belongs to "Default" and the fixture treats a negative index as unknown, so only an
        // index above zero shows that the file named this layer.
        EXPECT_GT(engine::Layers::NameToLayer(name), 0) << name;
    }
    const int item = engine::Layers::NameToLayer("Item");
    const int player = engine::Layers::NameToLayer("Player");
    const int environment = engine::Layers::NameToLayer("Environment");
    // The pair is asked for in both orders because the matrix must be symmetric.
    EXPECT_FALSE(settings.LayersCollide(item, player));
    EXPECT_FALSE(settings.LayersCollide(player, item));
    EXPECT_TRUE(settings.LayersCollide(environment, player));
    EXPECT_FLOAT_EQ(settings.gravity.y, -9.81f);
}

// A settings text that must be refused, with the place in the JSON the error has to point to; a
// fault in the document as a whole has an empty path.
struct BadSettings {
    const char* name;
    const char* text;
    const char* jsonPath;
    friend std::ostream& operator<<(std::ostream& out, const BadSettings& b) { return out << b.name; }
};

class BadSettingsTest : public PhysicsSettingsFileTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(BadSettingsTest, IsRefusedWithItsPath) {
    const auto read = engine::ReadPhysicsSettings(Write(GetParam().text));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.GetError().jsonPath, GetParam().jsonPath) << read.GetError().ToString();
}

// Layer indices are used as bits of a 32-bit mask, so 31 is the last one and 32 is refused. For a
// repeated name the path points to the second entry, and for a bad pair to the whole pair, not to
// one name in it. The case names become test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    PhysicsCases, BadSettingsTest,
    ::testing::Values(
        BadSettings{"NotJson", "{ \"gravity\": ", ""}, BadSettings{"NotObject", "[1, 2]", ""},
        BadSettings{"ShortGravity", R"({"gravity": [0, -9.81]})", "/gravity"},
        BadSettings{"TextGravity", R"({"gravity": "down"})", "/gravity"},
        BadSettings{"IndexOutOfRange", R"({"layers": [{"index": 32, "name": "Far"}]})", "/layers/0/index"},
        BadSettings{"LayerZeroRenamed", R"({"layers": [{"index": 0, "name": "Ground"}]})", "/layers/0/name"},
        BadSettings{"Duplicate", R"({"layers": [{"index": 8, "name": "A"}, {"index": 9, "name": "A"}]})",
                    "/layers/1"},
        BadSettings{"UnknownInPair",
                    R"({"layers": [{"index": 8, "name": "A"}], "ignoreCollisions": [["A", "B"]]})",
                    "/ignoreCollisions/0"},
        BadSettings{"PairOfThree",
                    R"({"layers": [{"index": 8, "name": "A"}], "ignoreCollisions": [["A", "A", "A"]]})",
                    "/ignoreCollisions/0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSettingsFileTest, InstallWithoutAFileLogsAndUsesDefaults) {
    const std::string previousRoot = engine::Resources::ContentRoot();
    const std::string root = _dir.File("no_content");
    std::filesystem::create_directories(root);
    engine::Resources::SetContentRoot(root);
    testing_support::LogCapture log;
    {
        engine::World world;
        engine::PhysicsSystem& system = engine::InstallPhysics(world);
        EXPECT_FLOAT_EQ(system.Gravity().y, -9.81f);
        EXPECT_TRUE(system.LayersCollide(0, 0));
    }
    // Restored only after the world is gone, and before the log checks, so later tests in this
    // process find the usual content root.
    engine::Resources::SetContentRoot(previousRoot);
    EXPECT_TRUE(log.Contains("physics.json")) << "the error names the file";
    EXPECT_FALSE(log.Errors().empty());
}

} // namespace
