// What a real backend does to become the screen's host: it takes the
// services the screen calls, with the random numbers the game may already
// have seeded, and installs them.
#pragma once

#include "screen/backend.h"

// Makes `services` the installed services, served by `backend`. The game
// seeds its random numbers before it opens the display: the seeded
// generator comes along from the services installed until now, and the one
// left behind stays usable.
void host_services(Services& services, Backend& backend);
