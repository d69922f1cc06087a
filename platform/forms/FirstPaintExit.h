// A measuring aid for start-up benchmarks: with PELMORA_EXIT_AFTER_FIRST_PAINT=1 in the
// environment, the process ends (status 0, without tearing down) right after a window has painted
// for the first time, so a benchmark can time a start from exec to the first window on the screen.
// Without the variable nothing changes.
#pragma once

namespace forms {

// Arms the exit when the variable asks for it; call once, after the application exists.
void ExitAfterFirstPaintIfAsked();

}  // namespace forms
