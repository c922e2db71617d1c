#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The high-score file is plain text, read item by item:
// - a line ends at CR LF, at a lone LF or at a lone CR;
// - spaces and tabs before an item are skipped;
// - an item that starts with a double quote runs to the next double quote (or to the end of the text), commas,
//   spaces and line ends included;
// - any other item runs up to a comma, a line end or the end of the text; an integer item also ends at a space or
//   a tab;
// - after the item, spaces and tabs are skipped and one comma or one line end is consumed;
// - at the end of the text an item is empty.
struct ItemCursor {
    std::string_view text;
    std::size_t position = 0;
};

std::string_view read_text_item(ItemCursor& cursor);
std::int32_t read_integer_item(ItemCursor& cursor);

// The number an integer item stands for (the rules are given with the definition).
std::int32_t integer_from_item(std::string_view item);

// The game reads no more than this many bytes of hiscore.txt: its two lines fit many times over, and no file,
// however long, can make the start-up slow.
inline constexpr std::size_t high_score_read_limit = 4096;

// The high score a file's text holds: a text item (the "hi-score" line, ignored), then an integer item. Only the
// first high_score_read_limit bytes count.
std::int32_t high_score_from_text(std::string_view text);
