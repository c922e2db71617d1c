#include "screens/status_line.h"

// Stand-in until the real status line: nothing drawn.
void status_line(GameState&, bool) {}
