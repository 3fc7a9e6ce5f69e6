/*
 * Passes the command line on; runProgram's result becomes the exit code.
 */
#include "app/Program.h"

int main(int argc, char** argv) { return frostel::runProgram(argc, argv); }
