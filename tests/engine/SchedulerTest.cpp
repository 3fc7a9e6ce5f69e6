// A steady frame must not allocate: the game runs at 60 frames a second for minutes, and
// an allocation per node per frame is what makes a phone stutter. This file replaces the
// global allocator of the engine's test program with one that counts, on the thread that
// asks, while a test has switched counting on; otherwise it is plain malloc and free.
#include "harness/EngineTest.h"

#include "engine/actions/Actions.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_counting = false;
thread_local std::size_t t_allocations = 0;
thread_local std::size_t t_bytes = 0;

void* allocate(std::size_t size) noexcept
{
    if (t_counting) {
        ++t_allocations;
        t_bytes += size;
    }
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    if (t_counting) {
        ++t_allocations;
        t_bytes += size;
    }
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
}

void* orThrow(void* p)
{
    if (!p) throw std::bad_alloc();
    return p;
}

// Counts the allocations made on this thread while it is alive.
class AllocationCount {
public:
    AllocationCount()
    {
        t_allocations = t_bytes = 0;
        t_counting = true;
    }
    ~AllocationCount() { t_counting = false; }
    std::size_t allocations() const { return t_allocations; }
    std::size_t bytes() const { return t_bytes; }
};

} // namespace

void* operator new(std::size_t size) { return orThrow(allocate(size)); }
void* operator new[](std::size_t size) { return orThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;
using namespace engine::choreo;

namespace {

using SchedulerTest = harness::EngineTest;

struct Ticker : Node {
    void update(float) override { ++ticks; }
    int ticks = 0;
};

struct Spinner : Component {
    void update(float) override { ++spins; }
    int spins = 0;
};

TEST_F(SchedulerTest, ASteadyFrameOfUpdatesAndTimersAllocatesNothing)
{
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 50; ++i) {
        auto* ticker = make<Ticker>();
        scene()->addChild(ticker);
        ticker->scheduleUpdate();
        tickers.push_back(ticker);
    }
    auto* spinner = new Spinner;
    tickers[0]->addComponent(spinner);
    int everyFrame = 0, everyTenth = 0, limited = 0, never = 0;
    Node* clock = Node::create();
    scene()->addChild(clock);
    clock->schedule([&](float) { ++everyFrame; }, 0, "every frame");
    clock->schedule([&](float) { ++everyTenth; }, 0.1f, "every tenth");
    // Ends during the frames counted: a finished timer is let go of without allocating.
    clock->schedule([&](float) { ++limited; }, 0.05f, 4, 0, "five times");
    clock->scheduleOnce([&](float) { ++never; }, 100, "much later");
    // One that unschedules another from its call-back.
    tickers[1]->schedule([&](float) { tickers[1]->unscheduleUpdate(); }, 0.5f, 0, 0, "stop ticking");

    step(); // the first frame may size what it keeps
    std::size_t allocations = 0, bytes = 0;
    {
        AllocationCount count;
        step(120);
        allocations = count.allocations();
        bytes = count.bytes();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(bytes, 0u);
    // The frames did their work.
    EXPECT_EQ(tickers[0]->ticks, 121);
    EXPECT_EQ(tickers[1]->ticks, 30);
    EXPECT_EQ(spinner->spins, 121);
    EXPECT_EQ(everyFrame, 121);
    EXPECT_EQ(everyTenth, 20);
    EXPECT_EQ(limited, 5);
    EXPECT_EQ(never, 0);
}

TEST_F(SchedulerTest, ASteadyFrameOfRunningActionsAllocatesNothing)
{
    std::vector<Node*> movers;
    for (int i = 0; i < 50; ++i) {
        Node* mover = Node::create();
        scene()->addChild(mover);
        mover->runAction(forever(then(moveBy(0.25f, Vec2(10, 0)), easeInOut(2, moveBy(0.25f, Vec2(-10, 0))))));
        mover->runAction(forever(together(rotateBy(1, 90), fadeTo(0.5f, 128))));
        movers.push_back(mover);
    }
    int called = 0;
    // Finishes during the frames counted, and its node then has nothing left to run.
    movers[0]->runAction(then(wait(0.5f), call([&called] { ++called; }), scaleTo(0.2f, 2)));

    step();
    std::size_t allocations = 0;
    {
        AllocationCount count;
        step(120);
        allocations = count.allocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(movers[0]->getScaleX(), 2.0f);
    EXPECT_EQ(movers[0]->getNumberOfRunningActions(), 2u);
    EXPECT_NEAR(movers[1]->getRotation(), 121 * 90.0f / 60.0f, 0.5f);
}

} // namespace
