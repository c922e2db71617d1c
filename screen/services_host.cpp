/*
 * Takes over the seeded generator before installing, while services() still gives the old set.
 */
#include "screen/services_host.h"

#include <memory>
#include <utility>

void host_services(Services& own, Backend& backend) {
    own.backend = &backend;
    own.random = std::exchange(services().random, std::make_unique<StandardRandom>());
    install_services(&own);
}
