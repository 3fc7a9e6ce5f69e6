// The web page's program: the same program as the desktop's, with the page's address as its
// command line. When it ends (a script has run), the page says so on the console once the
// saves are in the browser's storage: "FROSTEL-END <exit code>".
#include "app/Program.h"

#include <emscripten.h>

int main(int argc, char** argv)
{
    const int code = frostel::runProgram(argc, argv);
    EM_ASM({ Module.frostelEnd($0); }, code);
    return code;
}
