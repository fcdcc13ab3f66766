/*
 * Pins down the order of component callbacks, when destruction takes effect and what the world's
 * lookups find. Recorders write lines such as "a.Update" into a journal owned by the test, which
 * clears it to isolate the frames it is about to check. Frame counts matter: they decide whether a
 * fixed step falls in the frame under test. Destruction is tried both from inside an Update, where
 * it waits for the end of the frame, and between frames, where it is immediate.
 */
#include "recorder.h"
#include "support/test_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing_support::TestWorld;

namespace {

// Keeps the lines that start with the prefix, in journal order. Searching backwards from position
// 0 can match only at the start, so this is a starts-with test; a recorder named "children" would
// also pass for "child".
std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : journal) {
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

TEST(Lifecycle, FirstFrameRunsEveryPhaseInOrder) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    AddRecorder(t.world(), "a", journal);
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
    journal.clear();
    // Frames of 1/60 s with a 0.02 s fixed step: the second frame is the first with a fixed step.
    t.Step(2);
    EXPECT_THAT(journal, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update",
                                     "a.LateUpdate"));
}

// A component with LateUpdate only, between recorders: the world's loops pass over it for the calls it
// keeps empty, and the others keep their creation order as components come and go.
class LateOnly : public engine::Behaviour {
    KA_COMPONENT(LateOnly)
public:
    // Has to be set before the first frame, because LateUpdate uses it without a null check.
    std::vector<std::string>* journal = nullptr;
    void LateUpdate() override { journal->push_back("late.LateUpdate"); }
};

TEST(Lifecycle, ComponentsWithoutACallOfTheirOwnKeepTheOthersInCreationOrder) {
    std::vector<std::string> journal;
    TestWorld t;
    AddRecorder(t.world(), "a", journal);
    t.world().CreateGameObject("late")->AddComponent<LateOnly>()->journal = &journal;
    Recorder* b = AddRecorder(t.world(), "b", journal);
    t.Step(2);
    journal.clear();
    // The third frame ends at 3/60 = 0.05 s and so takes in the fixed step due at 0.04 s. The two
    // frames before it got the Start calls out of the way, leaving only the steady per-frame
    // order.
    t.Step(1);
    EXPECT_THAT(journal, ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                                     "late.LateUpdate", "b.LateUpdate"));
    t.world().Destroy(&b->gameObject());
    // The new recorder joins at the end of the order and does not take over b's place, which is
    // why it reports after "late" even though b's object is gone.
    AddRecorder(t.world(), "c", journal);
    t.Step(2);
    journal.clear();
    t.Step(1);
    EXPECT_THAT(journal, ElementsAre("a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update", "a.LateUpdate",
                                     "late.LateUpdate", "c.LateUpdate"));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsOnTheNextFrame) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    Recorder* spawner = AddRecorder(t.world(), "spawner", journal);
    t.Step();
    // Update runs again in the next frame, so without this flag a second child would be made there
    // and its lines would mix with the first one's.
    bool spawned = false;
    spawner->onUpdate = [&](Recorder&) {
        if (!spawned) {
            spawned = true;
            AddRecorder(t.world(), "child", journal);
        }
    };
    journal.clear();
    t.Step();
    // Awake and OnEnable ran inside the spawner's Update. The child gets neither Update nor
    // LateUpdate in the frame that made it, even though LateUpdate was still to come.
    EXPECT_THAT(Only(journal, "child"), ElementsAre("child.Awake", "child.OnEnable"));
    journal.clear();
    t.Step();
    EXPECT_THAT(Only(journal, "child"),
                ElementsAre("child.Start", "child.FixedUpdate", "child.Update", "child.LateUpdate"));
}

TEST(Lifecycle, ActivationCallsAwakeOnceAndPairsEnableWithDisable) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    engine::GameObject* parent = t->CreateGameObject("parent");
    parent->SetActive(false);
    Recorder* child = AddRecorder(t.world(), "child", journal, parent);
    EXPECT_TRUE(journal.empty()) << "nothing wakes inside an inactive parent";
    parent->SetActive(true);
    parent->SetActive(false);
    parent->SetActive(true);
    child->SetEnabled(false);
    // The first activation gives Awake and OnEnable, switching the parent off gives OnDisable, and
    // the second activation gives OnEnable alone. Disabling the component itself then reports the
    // same OnDisable as an inactive parent does.
    EXPECT_THAT(journal, ElementsAre("child.Awake", "child.OnEnable", "child.OnDisable", "child.OnEnable",
                                     "child.OnDisable"));
    journal.clear();
    t.Step(3);
    EXPECT_TRUE(journal.empty()) << "a disabled component gets no Start or Update";
    child->SetEnabled(true);
    t.Step();
    // Start was held back through the three disabled frames and comes now, ahead of the first
    // FixedUpdate. This fourth frame ends at about 0.067 s, past the fixed step due at 0.06 s.
    EXPECT_THAT(Only(journal, "child"), ElementsAre("child.OnEnable", "child.Start", "child.FixedUpdate",
                                                    "child.Update", "child.LateUpdate"));
}

TEST(Lifecycle, ApplicationPauseReachesActiveComponents) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    AddRecorder(t.world(), "on", journal);
    Recorder* off = AddRecorder(t.world(), "off", journal);
    off->gameObject().SetActive(false);
    journal.clear();
    t->SetApplicationPaused(true);
    // Repeating the current state reports nothing, so the journal holds a single Pause before the
    // Resume.
    t->SetApplicationPaused(true);
    t->SetApplicationPaused(false);
    EXPECT_THAT(journal, ElementsAre("on.Pause", "on.Resume"));
}

// The killer is created after its victims, so their Update has already run when it destroys them.
// Only the parent object is passed to Destroy; the handle to the child's component shows that the
// whole subtree goes.
TEST(Destruction, IsDeferredToTheEndOfTheFrameAndNullsHandles) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    Recorder* victim = AddRecorder(t.world(), "victim", journal);
    Recorder* child = AddRecorder(t.world(), "child", journal, &victim->gameObject());
    engine::Ref<engine::GameObject> objectRef(&victim->gameObject());
    engine::Ref<Recorder> childRef(child);
    Recorder* killer = AddRecorder(t.world(), "killer", journal);
    t.Step();
    killer->onUpdate = [&](Recorder&) {
        if (objectRef) {
            t->Destroy(objectRef.Get());
        }
    };
    journal.clear();
    t.Step();
    EXPECT_FALSE(objectRef) << "gone after the frame";
    EXPECT_FALSE(childRef) << "children go with their parent";
    // The victims still got this frame's LateUpdate, then OnDisable and OnDestroy at the end.
    EXPECT_THAT(Only(journal, "victim"),
                testing::IsSupersetOf({"victim.LateUpdate", "victim.OnDisable", "victim.OnDestroy"}));
    // The superset match above ignores order, so this separately requires OnDestroy to be the
    // victim's last line.
    EXPECT_EQ(Only(journal, "victim").back(), "victim.OnDestroy");
    EXPECT_EQ(t->Find("victim"), nullptr);
    EXPECT_EQ(t->Find("child"), nullptr);
}

TEST(Destruction, ComponentAloneLeavesItsObject) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    Recorder* r = AddRecorder(t.world(), "r", journal);
    engine::GameObject* object = &r->gameObject();
    engine::Ref<Recorder> ref(r);
    t->Destroy(r); // between frames: at once
    EXPECT_FALSE(ref);
    // The object pointer is still good here, since only its component was destroyed.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(t->Find("r"), object);
}

TEST(Lookup, FindsByTypeTagNameAndPath) {
    std::vector<std::string> journal; // outlives the world, whose teardown still reports
    TestWorld t;
    engine::GameObject* root = t->CreateGameObject("Root");
    Recorder* deep = AddRecorder(t.world(), "Deep", journal, t->CreateGameObject("Mid", root));
    deep->gameObject().SetTag("Player");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep);
    // The search upwards begins at the object itself, so a component on that object is found
    // before any parent is looked at.
    EXPECT_EQ(deep->gameObject().GetComponentInParent<Recorder>(), deep);
    EXPECT_EQ(t->FindWithTag("Player"), &deep->gameObject());
    EXPECT_EQ(t->FindByPath("Root/Mid/Deep"), &deep->gameObject());
    EXPECT_EQ(t->FindObjectOfType<Recorder>(), deep);
    deep->gameObject().SetActive(false);
    // An inactive object is skipped by the type searches, both across the world and below a root,
    // unless true is passed to include it.
    EXPECT_EQ(t->FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(t->FindObjectOfType<Recorder>(true), deep);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep);
}

} // namespace
