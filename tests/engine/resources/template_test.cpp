/*
 * Writes small JSON documents into temporary content, loads them as templates and checks what
 * comes out. The first tests instantiate a template and a variant built on it, and follow fields,
 * references and assets into the live objects. A parameterised test then feeds in one broken
 * document at a time and expects a single error with the file, the place in the JSON and the
 * reason. The remaining tests cover refused resource paths and the state dump, which turns live
 * objects back into JSON. Kinds must be registered before anything is loaded, which the fixture
 * does before each test.
 */
#include "test_components.h"

#include "engine/resources/state_dump.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::LogCapture;
using testing_support::TempContent;
using testing_support::TestWorld;

namespace {

// Members are destroyed in reverse order, so the world goes first and the content its objects were
// loaded from goes after it.
struct TemplateTest : testing::Test {
    void SetUp() override { RegisterTestKinds(); }
    TempContent content;
    TestWorld t;
};

// Shared by several tests, with a value other than the default in each field it sets, so a field
// that was skipped shows up. References are written as paths that start with the root's own name.
// Model carries a disabled Linker of its own, which gives _peer a component to find. The template
// names Data/Steps, so a test has to write that asset too before it loads this one.
const char* const FighterTemplate = R"({
  "kind": "Template",
  "root": {
    "name": "Fighter", "tag": "Enemy", "position": [0, 0, 0],
    "components": [{"type": "Linker", "fields": {
        "_speed": 2.5, "_count": 3, "_flag": true, "_label": "boss", "_offset": [1, 2, 3], "_tint": "#FF000080",
        "_mood": 1, "_list": [4, 5], "_steps": [{"name": "a", "seconds": 0.5}],
        "_target": "Fighter/Model/HandR", "_peer": "Fighter/Model", "_stepList": "Data/Steps"}}],
    "children": [{"name": "Model", "components": [{"type": "Linker", "enabled": false}],
                  "children": [{"name": "HandR", "position": [0.3, 1.2, 0]}]}]
  }
})";

TEST_F(TemplateTest, InstantiatesWithFieldsReferencesAndAssets) {
    content.WriteResource("Fighters/Fighter", FighterTemplate);
    content.WriteResource("Data/Steps",
                          R"({"kind": "StepList", "fields": {"steps": [{"name": "x", "seconds": 1}]}})");
    auto* source = engine::Resources::Load<engine::ObjectTemplate>("Fighters/Fighter");
    ASSERT_NE(source, nullptr);
    // Two copies at different places are needed to show that each resolves its references within
    // itself; with one copy, a reference into shared data could go unnoticed.
    engine::GameObject* a = engine::Instantiate(*source, engine::Vec3(5, 0, 0), engine::QuatIdentity);
    engine::GameObject* b = engine::Instantiate(*source, engine::Vec3(-5, 0, 0), engine::QuatIdentity);
    ASSERT_NE(a, nullptr);
    auto* linker = a->GetComponent<Linker>();
    // A value of 1, the default of _speed, would mean that Awake ran before the fields were
    // written, and -1 that it did not run at all.
    EXPECT_FLOAT_EQ(linker->speedAtAwake, 2.5f) << "fields are set before Awake";
    EXPECT_EQ(linker->_count, 3);
    EXPECT_TRUE(linker->_flag);
    EXPECT_EQ(linker->_label, "boss");
    EXPECT_EQ(linker->_offset, engine::Vec3(1, 2, 3));
    // The last two hex digits of the tint are its alpha: 80 is 128 out of 255.
    EXPECT_NEAR(linker->_tint.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(linker->_mood, Mood::Angry);
    EXPECT_EQ(linker->_list, (std::vector<int>{4, 5}));
    ASSERT_EQ(linker->_steps.size(), 1u);
    EXPECT_FLOAT_EQ(linker->_steps[0].seconds, 0.5f);
    ASSERT_NE(linker->_stepList, nullptr);
    EXPECT_EQ(linker->_stepList->steps[0].name, "x");
    // References point into each copy's own tree.
    EXPECT_EQ(linker->_target.Get(), &a->transform().Find("Model/HandR")->gameObject());
    EXPECT_EQ(b->GetComponent<Linker>()->_target.Get(), &b->transform().Find("Model/HandR")->gameObject());
    // The path in the JSON names an object, but the field wants a Linker, so the reference has to
    // end at the component on that object.
    EXPECT_EQ(linker->_peer.Get(), a->transform().Find("Model")->gameObject().GetComponent<Linker>());
    EXPECT_FALSE(linker->_peer->Enabled());
    // This is the world position: the copy's root at 5 plus the hand's local 0.3, as Model adds no
    // offset.
    EXPECT_FLOAT_EQ(a->transform().Find("Model/HandR")->Position().x, 5.3f);
    EXPECT_EQ(a->Tag(), "Enemy");
}

TEST_F(TemplateTest, NestedTemplateTakesOverridesAndExtraChildren) {
    content.WriteResource("Fighters/Fighter", FighterTemplate);
    // The base template refers to this asset, so it has to exist, but its contents do not matter
    // here.
    content.WriteResource("Data/Steps", R"({"kind": "StepList", "fields": {}})");
    // Two kinds of path meet here. Keys under "overrides" are relative to the root, as in
    // "Model/HandR", while references start with the root's name, which is now "Hero" and no
    // longer "Fighter". The new _target points at Shadow, a child that only the variant has, so
    // references must be resolved after the extra children are added.
    content.WriteResource("Fighters/Hero", R"({"kind": "Template", "root": {
        "template": "Fighters/Fighter", "name": "Hero", "tag": "Player",
        "components": [{"type": "Linker", "fields": {"_speed": 7, "_target": "Hero/Shadow"}}],
        "overrides": {"Model/HandR": {"position": [0, 0, 9]}},
        "children": [{"name": "Shadow"}]}})");
    auto* source = engine::Resources::Load<engine::ObjectTemplate>("Fighters/Hero");
    ASSERT_NE(source, nullptr);
    engine::GameObject* hero = engine::Instantiate(*source);
    auto* linker = hero->GetComponent<Linker>();
    EXPECT_EQ(hero->Name(), "Hero");
    EXPECT_EQ(hero->Tag(), "Player");
    EXPECT_FLOAT_EQ(linker->_speed, 7);
    EXPECT_EQ(linker->_count, 3) << "values the variant leaves alone come from the base template";
    EXPECT_EQ(linker->_target.Get(), &hero->transform().Find("Shadow")->gameObject());
    EXPECT_FLOAT_EQ(hero->transform().Find("Model/HandR")->LocalPosition().z, 9);
    std::vector<Linker*> linkers;
    hero->GetComponentsInChildren(linkers, true);
    // The two are the root's Linker and the disabled one on Model. A third would mean that the
    // variant's entry had added a component beside the base template's.
    EXPECT_EQ(linkers.size(), 2u) << "an override merges into the existing component";
}

// One broken document and the error it must cause. The name becomes part of the test's name, so it
// may hold only letters and digits and must be unique. The path must match in full, while the
// message need only contain the given text, which leaves its wording some freedom.
struct BrokenCase {
    const char* name;
    const char* document;
    const char* jsonPath;
    const char* message;
};

class BrokenTemplate : public TemplateTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplate, IsAContentErrorNamingFileAndPath) {
    const BrokenCase& c = GetParam();
    // Every document is stored under this one name. The file check below relies on it, and so does
    // the SelfNesting case, whose template refers to "Broken/Thing" to close the loop.
    content.WriteResource("Broken/Thing", c.document);
    // Capturing starts just before the load, so the single error line counted below has to come
    // from it.
    LogCapture log;
    // The count is taken before the load and compared after it, because a load that fails halfway
    // must not leave objects in the world.
    const size_t objectsBefore = t->AllObjects().size();
    const auto loaded = engine::Resources::TryLoad<engine::ObjectTemplate>("Broken/Thing");
    ASSERT_FALSE(loaded);
    const engine::Error* error = &loaded.GetError();
    EXPECT_NE(error->file.find("resources/Broken/Thing.json"), std::string::npos) << error->ToString();
    EXPECT_EQ(error->jsonPath, c.jsonPath) << error->ToString();
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->ToString();
    EXPECT_EQ(log.Errors().size(), 1u) << "one error line";
    EXPECT_EQ(t->AllObjects().size(), objectsBefore) << "nothing half-built is left in the world";
}

// Syntax errors come before there is a document to point into, so their messages give line and
// column: the first text has 29 characters and fails at column 30, just past its end. Later errors
// give a JSON path with indices from 0. The large numbers fail at different stages. 1e999 is too
// big for a double, so the parser rejects it; 1e39 fits a double but not a float, whose limit is
// about 3.4e38, so the field reports it. 18446744073709551615 is 2^64 - 1, which would wrap to -1
// in an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplate,
    testing::Values(
        // The parser's own wording is turned into the place and what was expected.
        BrokenCase{"NotJson", R"({"kind": "Template", "root": )", "", "line 1, column 30: expected '[', '{'"},
        BrokenCase{"UnclosedArray", "{\"kind\": \"Template\",\n \"root\": {\"position\": [0, 0, 0}}", "",
                   "line 2, column 31: expected ']'"},
        BrokenCase{"UnknownKind", R"({"kind": "Blob"})", "/kind", "unknown asset kind"},
        BrokenCase{"NumberTooLarge",
                   R"({"kind": "Template", "root": {"name": "A", "position": [1e999, 0, 0]}})", "",
                   "number overflow parsing '1e999'"},
        BrokenCase{
            "FloatOutOfRange",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_speed": 1e39}}]}})",
            "/root/components/0/fields/_speed", "finite"},
        BrokenCase{
            "IntThatWouldWrap",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_count": 18446744073709551615}}]}})",
            "/root/components/0/fields/_count", "out of range"},
        BrokenCase{"PositionOutOfRange",
                   R"({"kind": "Template", "root": {"name": "A", "position": [1e39, 0, 0]}})",
                   "/root/position", "expected [x, y, z]"},
        BrokenCase{"NameNotAString", R"({"kind": "Template", "root": {"name": 7}})", "/root/name",
                   "needs a name"},
        BrokenCase{"UnknownComponent",
                   R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Nope"}]}})",
                   "/root/components/0/type", "unknown component type 'Nope'"},
        BrokenCase{
            "UnknownField",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_nope": 1}}]}})",
            "/root/components/0/fields/_nope", "unknown field"},
        BrokenCase{
            "WrongType",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_speed": "fast"}}]}})",
            "/root/components/0/fields/_speed", "expected a number"},
        BrokenCase{
            "WrongElementType",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_list": [1, 2.5]}}]}})",
            "/root/components/0/fields/_list/1", "expected an integer"},
        BrokenCase{
            "WrongVectorElement",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_offset": [0, "up", 0]}}]}})",
            "/root/components/0/fields/_offset/1", "expected a number"},
        BrokenCase{
            "UnknownFieldInARecordOfAList",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_steps": [{"name": "a"}, {"name": "b", "secs": 1}]}}]}})",
            "/root/components/0/fields/_steps/1/secs", "unknown field"},
        BrokenCase{
            "WrongTypeInARecordOfAList",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_steps": [{"name": "a", "seconds": "soon"}]}}]}})",
            "/root/components/0/fields/_steps/0/seconds", "expected a number"},
        BrokenCase{
            "DanglingReference",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_target": "A/Missing"}}]}})",
            "/root/components/0/fields/_target", "no object at path 'A/Missing'"},
        BrokenCase{
            "ReferenceWithoutComponent",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_peer": "A/B"}}], "children": [{"name": "B"}]}})",
            "/root/components/0/fields/_peer", "has no component"},
        BrokenCase{
            "MissingAsset",
            R"({"kind": "Template", "root": {"name": "A", "components": [{"type": "Linker", "fields": {"_stepList": "Data/None"}}]}})",
            "/root/components/0/fields/_stepList", "cannot load 'Data/None'"},
        BrokenCase{"ChildWithoutName",
                   R"({"kind": "Template", "root": {"name": "A", "children": [{"position": [0, 0, 0]}]}})",
                   "/root/children/0/name", "needs a name"},
        BrokenCase{"UnknownLayer", R"({"kind": "Template", "root": {"name": "A", "layer": "Nowhere"}})",
                   "/root/layer", "unknown layer"},
        BrokenCase{"SelfNesting", R"({"kind": "Template", "root": {"template": "Broken/Thing"}})",
                   "/root/template", "refers to itself"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, UnsafeResourcePathsAreRefused) {
    LogCapture log;
    // A check for leading dots or a slash would not be enough: "a/../../b" goes down one level and
    // up two, so it ends outside the content although it starts inside.
    for (const char* path : {"../secret", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_EQ(engine::Resources::LoadAny(path), nullptr) << path;
    }
}

TEST_F(TemplateTest, StateDumpWritesFieldsEnumsAndReferencePaths) {
    content.WriteResource("Fighters/Fighter", FighterTemplate);
    content.WriteResource("Data/Steps", R"({"kind": "StepList", "fields": {}})");
    engine::Instantiate(*engine::Resources::Load<engine::ObjectTemplate>("Fighters/Fighter"));
    // The dump is parsed back instead of compared as text, so its layout and key order may change
    // freely.
    const auto dump = nlohmann::json::parse(engine::DumpWorldState(t.world(), 9, "Test"));
    EXPECT_EQ(dump["seed"], 9);
    EXPECT_EQ(dump["scene"], "Test");
    const auto& fighter = dump["objects"][0];
    EXPECT_EQ(fighter["path"], "Fighter");
    const auto& fields = fighter["components"][0]["fields"];
    // Enums are written as their number, the same form a template uses, so Angry appears as 1.
    EXPECT_EQ(fields["_mood"], 1);
    EXPECT_EQ(fields["_target"], "Fighter/Model/HandR");
    // An asset is written as the path it was loaded from, not as its contents.
    EXPECT_EQ(fields["_stepList"], "Data/Steps");
    // No template sets _spawn. An empty pointer must still be written, as null, because reading a
    // key that does not exist from a const JSON object is undefined.
    EXPECT_TRUE(fields["_spawn"].is_null());
    EXPECT_EQ(fighter["children"][0]["components"][0]["enabled"], false);
    EXPECT_EQ(fighter["children"][0]["children"][0]["path"], "Fighter/Model/HandR");
}

} // namespace
