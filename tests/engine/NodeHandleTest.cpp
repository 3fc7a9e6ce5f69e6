#include "harness/EngineTest.h"

#include "engine/core/NodeHandle.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

using NodeHandleTest = harness::EngineTest;

TEST_F(NodeHandleTest, AHandleSeesItsNodeUntilTheNodeIsFreedAndNeverAfter)
{
    auto* sprite = Sprite::create();
    scene()->addChild(sprite);
    NodeHandle<Sprite> handle(sprite);
    NodeHandle<Sprite> copy = handle;
    NodeHandle<Node> asNode(sprite);
    EXPECT_EQ(handle.get(), sprite);
    EXPECT_EQ(copy.get(), sprite);
    EXPECT_EQ(asNode.get(), sprite);

    // Removed, the node lives to the end of the frame: so does what the handle sees.
    sprite->removeFromParent();
    EXPECT_EQ(handle.get(), sprite);
    step();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(asNode.get(), nullptr);
    EXPECT_FALSE(handle);
    EXPECT_EQ(NodeHandle<Node>().get(), nullptr);
}

TEST_F(NodeHandleTest, HandlesToAReplacedSceneAndEverythingInItGoDark)
{
    Node* deep = Node::create();
    Node* panel = Node::create();
    panel->addChild(deep);
    scene()->addChild(panel);
    NodeHandle<Node> toDeep(deep), toScene(scene());
    Director::getInstance().replaceScene(Scene::create());
    step();
    EXPECT_EQ(toDeep.get(), nullptr);
    EXPECT_EQ(toScene.get(), nullptr);
}

// A lambda does not become an ownerless call-back by itself: a setter given `[this] {...}`
// where an owner belongs does not compile, and one without an owner says so.
using Handler = OwnedCallback<void()>;
static_assert(!std::is_convertible_v<std::function<void()>, Handler>);
static_assert(!std::is_convertible_v<void (*)(), Handler>);

TEST_F(NodeHandleTest, ACallBackWithoutAnOwnerIsAskedForByName)
{
    int calls = 0;
    Handler lasting = withoutOwner([&calls] { ++calls; });
    Node* panel = Node::create();
    scene()->addChild(panel);
    Handler owned(panel, [&calls] { calls += 10; });
    EXPECT_FALSE(lasting.hasOwner());
    EXPECT_TRUE(owned.hasOwner());
    panel->removeFromParent();
    lasting();
    owned();
    EXPECT_EQ(calls, 1);
}

} // namespace
