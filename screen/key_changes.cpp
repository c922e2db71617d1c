/*
 * Feeds one record into the Services, presses before releases, so a scancode in both still leaves
 * its tap.
 */
#include "screen/key_changes.h"

#include "screen/backend.h"

void KeyChanges::apply(Services& services, double now) const {
    for (const std::string& key : keys) services.keys.push(key);
    for (const int scancode : presses) services.held.press(scancode, now);
    for (const int scancode : releases) services.held.release(scancode);
    if (clear_held) services.held.clear();
}
