// The system beep. Every call is counted so tests can check how often a handler beeped.
#pragma once

namespace forms {

// Sounds the beep (QApplication::beep; silent where the platform has none).
void Beep();
// Beeps since start-up or the last ResetBeepCount.
int BeepCount();
void ResetBeepCount();

}  // namespace forms
