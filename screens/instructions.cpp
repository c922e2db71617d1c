#include "screens/instructions.h"

// Stand-in until the real instructions: nothing shown.
void instructions_screen(bool& show_instructions) { show_instructions = false; }
