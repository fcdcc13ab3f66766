/*
 * Checks that text effects written in content reach the Text component with sensible limits. A
 * helper wraps a fragment of JSON fields in a complete template, loads it as a resource and
 * instantiates it, so values take the same path as real content. The tests then read outline,
 * shadow and colours back from the component.
 */
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

// A text as content writes it, read back through its template.
class TextContentTest : public ::testing::Test {
protected:
    // Both registrations come before a test loads its first template, which needs the template
    // kind as well as the components it names.
    void SetUp() override {
        RegisterTemplateKind();
        RegisterUiComponents();
    }
    // Each text under its own name: loaded resources are kept.
    Text* Load(const std::string& fields) {
        // The counter gives names such as UI/Label0 and UI/Label1. With one shared name, a later
        // call could get the template that was loaded first.
        const std::string name = "UI/Label" + std::to_string(_loaded++);
        _content.WriteResource(name, R"({"kind": "Template", "root": {"name": "Label", "components": [
            {"type": "RectTransform"}, {"type": "Text", "fields": {)" +
                                         fields + "}}]}}");
        const auto* source = Resources::Load<ObjectTemplate>(name);
        // A template that fails to load gives null here, which the tests catch with an assertion
        // before they use the text.
        if (source == nullptr) {
            return nullptr;
        }
        GameObject* object = Instantiate(*source);
        return object != nullptr ? object->GetComponent<Text>() : nullptr;
    }

    testing_support::TempContent _content;
    testing_support::TestWorld _world;
    int _loaded = 0;
};

TEST_F(TextContentTest, OutlineAndShadowAreOffUnlessAskedAndKeptWithinTheLetters) {
    struct Case {
        const char* fields;
        float outlineWidth;
        Vec2 shadowOffset;
    };
    // The limits follow the font size: at 40, an outline of 100 is cut to 10, a quarter, and a
    // shadow offset of 100 to 20, a half, on each axis with its sign kept. A negative outline
    // becomes 0.
    const Case cases[] = {
        {R"("text": "15", "fontSize": 40)", 0, Vec2(0, 0)},
        {R"("fontSize": 40, "outlineWidth": 2.5, "shadowOffset": [1.5, -3])", 2.5f, Vec2(1.5f, -3)},
        {R"("fontSize": 40, "outlineWidth": -3)", 0, Vec2(0, 0)},
        {R"("fontSize": 40, "outlineWidth": 100, "shadowOffset": [100, -100])", 10, Vec2(20, -20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const Text* text = Load(c.fields);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->OutlineWidth(), c.outlineWidth);
        EXPECT_EQ(text->ShadowOffset(), c.shadowOffset);
        // An offset alone does not turn the shadow on; that needs the separate shadow field, as in
        // the text loaded below.
        EXPECT_FALSE(text->Shadow());
    }
    // One colour is written as a hex string and the other as a list of numbers, so both notations
    // are covered. The last hex pair is the alpha: 80 is 128 of 255.
    const Text* text = Load(R"("shadow": true, "shadowColor": "#20104080", "outlineColor": [1, 1, 1, 1])");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->Shadow());
    EXPECT_NEAR(text->ShadowColor().a, 128.0f / 255, 1e-6f);
    EXPECT_EQ(text->OutlineColor(), (Color{1, 1, 1, 1}));
}

} // namespace
