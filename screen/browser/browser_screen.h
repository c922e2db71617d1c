// The character screen in a web page: a 320x240 canvas scaled by whole
// factors and centred, keys from the page's keyboard events, pauses that
// give the browser its turn, the bell through Web Audio, and hiscore.txt
// kept in the browser's storage between visits.
#pragma once

#include <string>

// Installs the page as the display open_screen opens, and brings back the
// files kept from the last visit; call first thing in main. on_leaving, when
// given, runs when the page is hidden or left, before the kept files are
// written: the program's chance to put into its files what only its memory
// holds. rank, when given, says which of two stored copies of a kept file
// counts (the higher), where the page keeps two: the best score of each.
void use_browser_screen(void (*on_leaving)() = nullptr, long long (*rank)(const std::string& contents) = nullptr);

// What the page learns of the program: the build it comes from (the page
// compares it with its own), and whether the game is between games (on the
// title), when a new version of the page may take over without cutting a
// game short.
void tell_page_build(const char* build_id);
void tell_page_between_games(bool between);
