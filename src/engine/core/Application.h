#pragma once
// What a program built on the engine provides: it is told when launching is done and
// when it goes to the background and comes back.
namespace engine {

class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
