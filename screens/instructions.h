#pragma once

// Shows the rules and waits for any key, the first time only.
void instructions_screen(bool& show_instructions);
