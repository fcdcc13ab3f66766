// Component lookups by type answer as dynamic_cast does, however often and in whatever order the same
// concrete types are asked about (the answers are remembered per concrete type).
#include "engine/core/component_cast.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;

// The classes form a small tree: Ball is a Round, and Round and Square are Shapes. Plain derives
// straight from Component, so it also has to fail the cast to Behaviour.
class Shape : public Behaviour {
    KA_COMPONENT(Shape)
};
class Round : public Shape {
    KA_COMPONENT(Round)
};
class Ball : public Round {
    KA_COMPONENT(Ball)
};
class Square : public Shape {
    KA_COMPONENT(Square)
};
class Plain : public Component {
    KA_COMPONENT(Plain)
};
// An interface beside Component, as a hit receiver might be: never a Component itself.
class Bouncy {
public:
    virtual ~Bouncy() = default;
};
// With two bases, the Bouncy part lies at a different address from the Component part. A cast to
// Bouncy must therefore adjust the pointer, not merely answer yes.
class Spring : public Behaviour, public Bouncy {
    KA_COMPONENT(Spring)
};

// Repeats the casts so that later rounds are answered from what was remembered in the first.
// Comparing the pointers themselves, not just whether they are null, also catches a wrong offset.
template <typename T> void ExpectSameAsDynamicCast(const std::vector<Component*>& components) {
    for (int round = 0; round < 3; ++round) {
        for (Component* c : components) {
            EXPECT_EQ(ComponentCast<T>(c), dynamic_cast<T*>(c)) << c->GetTypeName() << " round " << round;
        }
    }
}

TEST(ComponentLookup, CastsAnswerAsDynamicCastEveryTimeAsked) {
    World world;
    GameObject* object = world.CreateGameObject("Things");
    // Matching and unrelated types alternate, so an answer remembered for one concrete type would
    // show if it leaked to the next.
    const std::vector<Component*> components{object->AddComponent<Plain>(),  object->AddComponent<Ball>(),
                                             object->AddComponent<Square>(), object->AddComponent<Round>(),
                                             object->AddComponent<Spring>(), object->AddComponent<Shape>()};
    ExpectSameAsDynamicCast<Shape>(components);
    ExpectSameAsDynamicCast<Round>(components);
    ExpectSameAsDynamicCast<Ball>(components);
    ExpectSameAsDynamicCast<Square>(components);
    ExpectSameAsDynamicCast<Plain>(components);
    ExpectSameAsDynamicCast<Bouncy>(components);
    ExpectSameAsDynamicCast<Behaviour>(components);
    EXPECT_EQ(ComponentCast<Shape>(nullptr), nullptr);
}

TEST(ComponentLookup, SearchesFindSubclassesInOrderAndSkipWhatIsGone) {
    World world;
    GameObject* first = world.CreateGameObject("First");
    GameObject* second = world.CreateGameObject("Second");
    Square* square = first->AddComponent<Square>();
    Ball* ball = first->AddComponent<Ball>();
    Round* round = second->AddComponent<Round>();
    Spring* spring = second->AddComponent<Spring>();

    // The first component added that fits wins, so a Square answers for Shape although a Ball is
    // there too.
    EXPECT_EQ(first->GetComponent<Shape>(), square);
    EXPECT_EQ(first->GetComponent<Round>(), ball);
    EXPECT_EQ(second->GetComponent<Ball>(), nullptr);
    EXPECT_EQ(second->GetComponent<Bouncy>(), static_cast<Bouncy*>(spring));

    std::vector<Shape*> shapes;
    world.FindObjectsOfType(shapes);
    // Results follow the objects in order of creation, then the components in the order they were
    // added.
    EXPECT_EQ(shapes, (std::vector<Shape*>{square, ball, round}));
    world.FindObjectsOfType(shapes); // the kept vector is refilled, not added to
    EXPECT_EQ(shapes.size(), 3u);

    // No frame is under way, so the ball is gone at once and no step is needed before searching.
    world.Destroy(ball);
    second->SetActive(false);
    EXPECT_EQ(first->GetComponent<Round>(), nullptr);
    world.FindObjectsOfType(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{square}));
    // Passing true brings back what is merely inactive, not what was destroyed.
    world.FindObjectsOfType(shapes, true);
    EXPECT_EQ(shapes, (std::vector<Shape*>{square, round}));
}

} // namespace
