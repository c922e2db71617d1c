#include "screens/title.h"

#include "screen/screen.h"

// Stand-in until the real title: only its key wait.
void title_screen(const GameState&, std::int32_t& quit_request) {
    const std::string ends{"\x1b "};
    for (;;) {
        const std::string key = read_key();
        quit_request = key == "\x1b" ? yes : no;
        sleep_ms(10);
        if (!key.empty() && ends.find(key) != std::string::npos) return;
    }
}
