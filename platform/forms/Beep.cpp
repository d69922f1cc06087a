// The system beep, counted.
#include "platform/forms/Beep.h"

#include <QApplication>

namespace forms {
namespace {
int g_beeps = 0;
}

void Beep() {
    ++g_beeps;
    QApplication::beep();
}

int BeepCount() {
    return g_beeps;
}
void ResetBeepCount() {
    g_beeps = 0;
}

}  // namespace forms
