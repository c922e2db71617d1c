#include "game/truck_cycle.h"

// Stand-in until the real truck: no truck comes.
void truck_cycle(Game&) {}
