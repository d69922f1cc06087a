// Ending the program at once, whatever windows are still open (the exit command, the close
// confirmation's save-and-end): the event loop stops and main returns. Tests replace the ending
// with a handler of their own, so that a handler which ends the program can run inside them.
#pragma once
#include <functional>

namespace ProgramEnd {

// Ends the program with `code` (by default: QCoreApplication::exit(code)).
void End(int code = 0);

// Replaces what End does; an empty handler puts the default back.
using Handler = std::function<void(int code)>;
void SetHandler(Handler handler);

}  // namespace ProgramEnd
