// Ending the program, replaceable for tests.
#include "app/ProgramEnd.h"

#include <QCoreApplication>

namespace ProgramEnd {
namespace {
Handler& current() {
    static Handler handler;
    return handler;
}
}  // namespace

void End(int code) {
    if (current()) {
        current()(code);
        return;
    }
    QCoreApplication::exit(code);
}

void SetHandler(Handler handler) {
    current() = std::move(handler);
}

}  // namespace ProgramEnd
