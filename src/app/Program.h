#pragma once
// The frostel program: its command line, and running the game in a window or headless.
namespace frostel {
int runProgram(int argc, char** argv);
}
