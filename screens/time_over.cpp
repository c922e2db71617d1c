#include "screens/time_over.h"

#include "screen/screen.h"

// Stand-in until the real panel: only its pause.
void time_over_screen() { sleep_ms(3000); }
