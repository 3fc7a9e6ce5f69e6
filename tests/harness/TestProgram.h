#pragma once
// What a GameTest boots. Each test program links one definition of MakeTestProgram: the
// real application (harness/AppProgram.cpp, for the app's tests and the instruments'), or
// a stand-in that shows only the screens that test program links
// (harness/ScreenProgram.cpp, for the screens' tests, which link without the app).
#include "engine/core/Application.h"

#include <memory>
#include <string>

namespace harness {

class TestProgram : public engine::Application {
public:
    // Opens a first scene by name ("game", "game-quick", "menu", ...); false for a name
    // this program does not know.
    virtual bool startScene(const std::string& name) = 0;
    // Between going to the background and coming back.
    virtual bool IsInBackground() const = 0;
};

// Made once the engine, the files and the activity are set up; launching is left to boot().
std::unique_ptr<TestProgram> MakeTestProgram();

} // namespace harness
