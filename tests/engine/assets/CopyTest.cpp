/*
 * Checks what instantiate makes of a live object: which state the copy takes over, where its
 * references point and which pose it gets. The tests build small object trees in code, copy them
 * and compare the two sides. References into the copied tree must lead to the copy, while those
 * that lead outside stay as they were. With a parent the local pose is kept, without one the world
 * pose.
 */
#include "AssetTestSupport.h"

namespace assets_test {
namespace {

class CopyTest : public AssetTest {};

// Mark lies inside the copied tree and Outside does not, and the fields of Everything point at
// both. The inactive child and the disabled component are there because a copy that fell back to
// the defaults would come out active and enabled.
TEST_F(CopyTest, CopiesTheSubtreeAndRemapsReferencesIntoIt) {
    GameObject* outside = GameObject::create("Outside");
    GameObject* hint = GameObject::create("TX");
    hint->setTag("Belt");
    hint->setLayer(5);
    hint->transform()->setLocalPosition({1, 2, 3});
    hint->transform()->setLocalEulerAngles({0, 30, 0});
    hint->transform()->setLocalScale(Vec3(2));
    GameObject* mark = GameObject::create("Mark", hint->transform());
    mark->setActive(false);
    auto* target = mark->addComponent<Target>();
    target->value = 9;
    target->setEnabled(false);
    auto* e = hint->addComponent<Everything>();
    e->count = 4;
    e->label = "hint";
    e->object = mark;
    e->transform = outside->transform();
    e->target = target;
    e->objects = {hint, outside};
    e->notes = {{"n", mark}};
    e->flags = {true, false};
    hint->addComponent<Unregistered>();

    GameObject* buckle = GameObject::create("Buckle");
    // The far-off parent shows which pose is kept: the copy still reads (1, 2, 3) locally, where
    // holding the world position would have made the local x 1 - 100 = -99.
    buckle->transform()->setLocalPosition({100, 0, 0});
    GameObject* copy = instantiate(hint, buckle->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "TX");
    EXPECT_EQ(copy->tag(), "Belt");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_TRUE(nearlyEqual(copy->transform()->localPosition(), Vec3(1, 2, 3))) << "local pose under the new parent";
    EXPECT_TRUE(nearlyEqual(copy->transform()->localEulerAngles(), Vec3(0, 30, 0), 1e-3f));
    EXPECT_TRUE(nearlyEqual(copy->transform()->localScale(), Vec3(2)));
    ASSERT_EQ(copy->transform()->childCount(), 1u);
    GameObject* markCopy = child(copy, 0);
    EXPECT_NE(markCopy, mark);
    EXPECT_FALSE(markCopy->activeSelf());

    auto* c = copy->getComponent<Everything>();
    ASSERT_TRUE(c);
    EXPECT_NE(c, e);
    EXPECT_EQ(c->count, 4);
    EXPECT_EQ(c->label, "hint");
    EXPECT_EQ(c->object.get(), markCopy) << "into the subtree: the copy";
    EXPECT_EQ(c->transform.get(), outside->transform()) << "outside it: unchanged";
    auto* targetCopy = markCopy->getComponent<Target>();
    ASSERT_TRUE(targetCopy);
    EXPECT_EQ(c->target.get(), targetCopy);
    EXPECT_EQ(targetCopy->value, 9);
    EXPECT_FALSE(targetCopy->enabled());
    // Elements are remapped one by one: the original itself becomes the copy, the outside object
    // stays.
    EXPECT_EQ(c->objects, (std::vector<Handle<GameObject>>{copy, outside}));
    ASSERT_EQ(c->notes.size(), 1u);
    EXPECT_EQ(c->notes[0].object.get(), markCopy) << "records are remapped too";
    EXPECT_EQ(c->flags, (std::vector<bool>{true, false}));
    EXPECT_FALSE(copy->getComponent<Unregistered>());
    EXPECT_TRUE(
        log_.contains(LogLevel::Warning, "instantiate: a component of an unregistered type on 'TX' is not copied"));
}

// The parent's quarter turn about y takes the local (1, 0, 0) to (0, 0, -1), so the original
// stands at (5, 0, -1) in the world. A copy that took over just the local pose would land at (1,
// 0, 0) and fail here.
TEST_F(CopyTest, WithoutAParentTheCopyKeepsTheWorldPose) {
    GameObject* parent = GameObject::create("Parent");
    parent->transform()->setLocalPosition({5, 0, 0});
    parent->transform()->setLocalEulerAngles({0, 90, 0});
    GameObject* original = GameObject::create("Original", parent->transform());
    original->transform()->setLocalPosition({1, 0, 0});
    GameObject* copy = instantiate(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_TRUE(nearlyEqual(copy->transform()->position(), original->transform()->position(), 1e-4f));
    EXPECT_TRUE(nearlyEqual(copy->transform()->eulerAngles(), Vec3(0, 90, 0), 1e-3f));
}

TEST_F(CopyTest, CreationSeesCopiedFieldsAndACopyInsideItsOriginalIsMadeOnce) {
    GameObject* original = GameObject::create("Original");
    GameObject* other = GameObject::create("Other", original->transform());
    other->addComponent<Target>()->value = 11;
    auto* peer = original->addComponent<Peer>();
    peer->other = other;
    peer->target = other->getComponent<Target>();

    // The copy's parent is the object being copied, so the new child must not become part of the
    // tree that is still being copied.
    GameObject* copy = instantiate(original, original->transform());
    ASSERT_TRUE(copy);
    auto* copied = copy->getComponent<Peer>();
    EXPECT_EQ(copied->createCount, 1);
    EXPECT_TRUE(copied->sawOther);
    // 11 rather than 0 means that the fields of the other object's component were filled too
    // before onCreate ran here.
    EXPECT_EQ(copied->targetValueAtCreate, 11);
    EXPECT_EQ(copied->other.get(), child(copy, 0));
    EXPECT_EQ(copy->transform()->childCount(), 1u) << "the copy itself is not copied into the copy";
    // The original's two children are Other and the copy.
    EXPECT_EQ(original->transform()->childCount(), 2u);
}

TEST_F(CopyTest, NullOriginalIsAnError) {
    // The cast picks the overload for objects; the next line takes the one for templates, which
    // has its own message.
    EXPECT_EQ(instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(instantiate(Handle<Template>()), nullptr);
    EXPECT_TRUE(loggedError("instantiate: the original object is null"));
    EXPECT_TRUE(loggedError("instantiate: the template is null"));
}

}  // namespace
}  // namespace assets_test
