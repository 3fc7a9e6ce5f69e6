// The whole program, as the app's tests and the instruments' boot it: the real AppDelegate.
#include "harness/TestProgram.h"

#include "app/AppDelegate.h"

namespace harness {
namespace {

class AppProgram : public TestProgram {
public:
    // No first scene from the app itself: the test's `prepare` runs between the loading and
    // the scene.
    AppProgram() : m_app(FROSTEL_TEST_ASSETS, "") {}
    bool applicationDidFinishLaunching() override { return m_app.applicationDidFinishLaunching(); }
    void applicationDidEnterBackground() override { m_app.applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { m_app.applicationWillEnterForeground(); }
    bool startScene(const std::string& name) override { return m_app.startScene(name); }
    bool IsInBackground() const override { return m_app.IsInBackground(); }

private:
    frostel::AppDelegate m_app;
};

} // namespace

std::unique_ptr<TestProgram> MakeTestProgram() { return std::make_unique<AppProgram>(); }

} // namespace harness
