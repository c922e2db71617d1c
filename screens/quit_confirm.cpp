#include "screens/quit_confirm.h"

#include "screen/screen.h"

// Stand-in until the real box: only its key wait.
void quit_confirmation(GameState&, std::int32_t& escape_flag) {
    const std::string answers{"\x1bYN"};
    for (;;) {
        std::string key = read_key();
        for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        escape_flag = key == "Y" ? yes : no;
        sleep_ms(90);
        if (!key.empty() && answers.find(key) != std::string::npos) return;
    }
}
