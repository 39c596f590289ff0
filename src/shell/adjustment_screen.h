#pragma once

namespace vocamire {

struct Shell;

// Configure, Adjust Hardware: the digitizer's line shown live. While the screen is open the
// line of the configured port is read over and over: asserted, the four-square indicator at
// row 19, column 35 is bright and the adjustment tone sounds; released, it is normal and
// silent. Esc leaves (not while the left button is held), and so does the right button; other
// keys are taken and do nothing. The speaker port is as it was afterwards.
void AdjustHardware(Shell& shell);

}  // namespace vocamire
