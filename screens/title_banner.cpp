#include "screens/title_banner.h"

// clang-format off
const std::array<std::string_view, 5> title_banner{
    "   ZZZZZ   AAA   RRRR   N   N   OOO ",
    "      Z   A   A  R   R  NN  N  O   O",
    "     Z    AAAAA  RRRR   N N N  O   O",
    "    Z     A   A  R  R   N  NN  O   O",
    "   ZZZZZ  A   A  R   R  N   N   OOO ",
};
// clang-format on
