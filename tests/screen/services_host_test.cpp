// A real backend taking over the services: the random numbers the game
// seeded before the display opened come along, and the services left
// behind still give numbers.
#include "screen/services_host.h"

#include <gtest/gtest.h>

#include "screen/screen.h"

namespace {

class NoBackend : public Backend {
public:
    double now() override { return 0; }
    void poll() override {}
    void wait_until(double) override {}
    void bell() override {}
    void close() override {}
};

TEST(ServicesHost, TakesTheSeededRandomNumbers) {
    Services before;
    install_services(&before);
    seed_random(42);
    const double first = random_unit();
    seed_random(42);

    Services own;
    NoBackend backend;
    host_services(own, backend);
    EXPECT_EQ(&services(), &own);
    EXPECT_EQ(own.backend, &backend);
    EXPECT_EQ(random_unit(), first) << "the seeded generator came along";
    ASSERT_NE(before.random, nullptr);
    before.random->next();  // still usable

    host_services(own, backend);  // opened again: the same numbers go on
    EXPECT_EQ(services().random.get(), own.random.get());
    install_services(nullptr);
}

}  // namespace
