#pragma once

// Paints TIME OVER over the play screen and holds it for three seconds.
void time_over_screen();
