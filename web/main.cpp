// The game in a web page: the same program as zarno and zarnow, on the
// browser's screen.
#include "game/main_loop.h"
#include "screen/browser/browser_screen.h"
#include "screen/screen.h"

int main() {
    use_browser_screen();
    end_program(run_program(false));
}
