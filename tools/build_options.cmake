# What the build makes besides the two programs: the tests, the benchmarks and
# the fuzz target. Each is chosen with ON, OFF or AUTO:
#   AUTO (the default)  built when what it needs is found; the configure step
#                       says what is left out and for want of what;
#   ON                  built, and the configure step fails, naming every
#                       missing need, when something it needs is not there;
#   OFF                 not built.
# A plain `cmake -S . -B build` therefore needs only a compiler, CMake and
# SDL2. -DBUILD_TESTING=OFF, the usual switch of packaging tools, turns the
# tests off where ZARNO_TESTS is left at AUTO. tools/test.sh asks for
# everything with ON, so that a missing package fails it instead of
# quietly leaving tests out.
#
# After this file, zarno_tests, zarno_test_window, zarno_test_packaging,
# zarno_benchmarks and zarno_fuzz hold what is built (TRUE or FALSE).

set(ZARNO_TESTS AUTO CACHE STRING "Build the tests: AUTO (when their needs are found), ON or OFF")
set(ZARNO_BENCHMARKS AUTO CACHE STRING "Build the benchmarks: AUTO (when their needs are found), ON or OFF")
set(ZARNO_FUZZ AUTO CACHE STRING "Build the libFuzzer target (clang): AUTO (when libFuzzer links), ON or OFF")
foreach(choice ZARNO_TESTS ZARNO_BENCHMARKS ZARNO_FUZZ)
  set_property(CACHE ${choice} PROPERTY STRINGS AUTO ON OFF)
endforeach()

# The choice in ${variable} as AUTO, ON or OFF, into ${out}; any other value
# is an error rather than a silent OFF.
function(zarno_choice variable out)
  string(TOUPPER "${${variable}}" value)
  if(value STREQUAL "AUTO")
    set(value AUTO)
  elseif(value MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(value ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|N|0)$")
    set(value OFF)
  else()
    message(FATAL_ERROR "${variable}=${${variable}}: give ON, OFF or AUTO")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Whether a part (${what}, chosen by ${option}) is built, into ${out}: for ON,
# yes, and an error if ${ARGN} (its missing needs) is not empty; for AUTO only
# with nothing missing.
function(zarno_decide option choice what out)
  set(missing ${ARGN})
  list(REMOVE_DUPLICATES missing)
  if(choice STREQUAL "OFF")
    set(built FALSE)
  elseif(missing)
    list(JOIN missing ", " listed)
    if(choice STREQUAL "ON")
      message(FATAL_ERROR "${option}=ON asks for ${what}, but these are missing: ${listed}.\n"
        "sh tools/install-deps.sh installs them; AUTO builds only the parts whose needs are found, OFF none.")
    endif()
    message(STATUS "Left out: ${what} (missing: ${listed})")
    set(built FALSE)
  else()
    set(built TRUE)
  endif()
  set(${out} ${built} PARENT_SCOPE)
endfunction()

# Looks for each PROGRAM:PACKAGE of ${ARGN}, found as ZARNO_<PROGRAM> (upper
# case, "-" as "_"), and appends "program (package)" to the list ${missing}
# for each one that is not there.
function(zarno_find_programs missing)
  set(absent ${${missing}})
  foreach(tool ${ARGN})
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program)
    list(GET tool 1 package)
    string(TOUPPER "ZARNO_${program}" found)
    string(REPLACE "-" "_" found ${found})
    find_program(${found} ${program})
    if(NOT ${found})
      list(APPEND absent "${program} (${package})")
    endif()
  endforeach()
  set(${missing} ${absent} PARENT_SCOPE)
endfunction()

zarno_choice(ZARNO_TESTS tests_choice)
zarno_choice(ZARNO_BENCHMARKS benchmarks_choice)
zarno_choice(ZARNO_FUZZ fuzz_choice)
if(tests_choice STREQUAL "AUTO" AND DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
  set(tests_choice OFF)
endif()

# The programs the real window is driven with, by the window tests and the
# platform benchmark alike (each with the Debian package that has it).
set(x_session_missing "")
if(NOT tests_choice STREQUAL "OFF" OR NOT benchmarks_choice STREQUAL "OFF")
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    list(APPEND x_session_missing "Python 3 (python3)")
  endif()
  zarno_find_programs(x_session_missing Xvfb:xvfb xdotool:xdotool xdpyinfo:x11-utils xprop:x11-utils
    xwininfo:x11-utils xwd:x11-apps xrdb:x11-xserver-utils xsettingsd:xsettingsd evilwm:evilwm openbox:openbox)
endif()

set(zarno_tests FALSE)
set(zarno_test_window FALSE)
set(zarno_test_packaging FALSE)
if(NOT tests_choice STREQUAL "OFF")
  set(gtest_missing "")
  find_package(GTest)
  if(NOT GTest_FOUND)
    set(gtest_missing "GoogleTest (libgtest-dev)")
  endif()
  set(packaging_missing "")
  if(NOT Python3_Interpreter_FOUND)
    list(APPEND packaging_missing "Python 3 (python3)")
  endif()
  # The desktop entry, the metadata, the manual pages and the Debian package
  # are each checked by the tool a distribution checks them with.
  zarno_find_programs(packaging_missing desktop-file-validate:desktop-file-utils appstreamcli:appstream
    groff:groff-base man:man-db lintian:lintian dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file)
  if(tests_choice STREQUAL "ON")
    # All or nothing: every missing need at once, in one error.
    zarno_decide(ZARNO_TESTS ON "the tests" zarno_tests ${gtest_missing} ${x_session_missing} ${packaging_missing})
    set(zarno_test_window ${zarno_tests})
    set(zarno_test_packaging ${zarno_tests})
  else()
    zarno_decide(ZARNO_TESTS AUTO "the tests" zarno_tests ${gtest_missing})
    if(zarno_tests)
      zarno_decide(ZARNO_TESTS AUTO "the real-window tests (tests/window)" zarno_test_window ${x_session_missing})
      zarno_decide(ZARNO_TESTS AUTO "the packaging tests" zarno_test_packaging ${packaging_missing})
    endif()
  endif()
endif()

# The page in headless Chromium: the page built by emscripten (tools/web.sh
# build, which tools/test.sh runs first), Chromium, and what the real-window
# tests need to read screenshots.
set(zarno_test_browser FALSE)
if(zarno_tests)
  set(browser_missing "")
  zarno_find_programs(browser_missing chromium:chromium emcc:emscripten)
  if(tests_choice STREQUAL "ON")
    zarno_decide(ZARNO_TESTS ON "the browser tests" zarno_test_browser ${browser_missing})
  else()
    zarno_decide(ZARNO_TESTS AUTO "the browser tests (tests/browser)" zarno_test_browser ${browser_missing}
      ${x_session_missing})
  endif()
endif()

set(zarno_benchmarks FALSE)
if(NOT benchmarks_choice STREQUAL "OFF")
  set(benchmark_missing "")
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    set(benchmark_missing "Google Benchmark (libbenchmark-dev)")
  endif()
  zarno_decide(ZARNO_BENCHMARKS ${benchmarks_choice} "the benchmarks" zarno_benchmarks ${benchmark_missing} ${x_session_missing})
endif()

set(zarno_fuzz FALSE)
if(NOT fuzz_choice STREQUAL "OFF")
  set(fuzz_missing "")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(fuzz_missing "clang as the compiler (-DCMAKE_CXX_COMPILER=clang++)")
  else()
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([[
      #include <cstddef>
      #include <cstdint>
      extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
    ]] ZARNO_LIBFUZZER_LINKS)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    unset(CMAKE_REQUIRED_QUIET)
    if(NOT ZARNO_LIBFUZZER_LINKS)
      set(fuzz_missing "clang's libFuzzer and sanitizer runtimes (libclang-rt-14-dev)")
    endif()
  endif()
  zarno_decide(ZARNO_FUZZ ${fuzz_choice} "the fuzz target" zarno_fuzz ${fuzz_missing})
endif()

if(zarno_tests OR zarno_fuzz)
  enable_testing()
endif()
