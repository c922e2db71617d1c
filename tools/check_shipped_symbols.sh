#!/bin/sh
# Fails if a program defines a symbol of the test-only code: the screenshot
# decoder (tests/support), the headless screen (tests/support/headless.*), the
# replays (tests/replay), the SDL window's probe (tests/support/sdl_screen_probe.*)
# or the benchmark's trace (bench/platform/present_trace.cpp). The shipped zarno
# and zarnow must carry none of it.
#
#   tools/check_shipped_symbols.sh PROGRAM...
test_only='close_sdl_screen|sdl_screen_stats|render_grid\(|cp437_from_utf8|utf8_to_cp437|decode_screen\(|decode_at\(|parse_screenshot\(|read_screenshot\(|show_picture\(|DecodedScreen|RgbImage|HeadlessScreen|replay::|PresentTrace'
status=0
for program in "$@"; do
  if ! symbols="$(nm -C --defined-only "$program")"; then
    echo "cannot read the symbols of $program"
    exit 2
  fi
  found="$(printf '%s\n' "$symbols" | grep -E "$test_only" | head -n 5)"
  if [ -n "$found" ]; then
    echo "$program links test-only code:"
    printf '%s\n' "$found"
    status=1
  else
    echo "$program: no test-only code"
  fi
done
exit $status
