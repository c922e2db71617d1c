// Controller settings that would hold the game before its title: a FIFO or
// a huge file as the mapping file, a FIFO among the joystick devices.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "screen/sdl/controller_settings.h"
#include "tests/working_directory.h"

namespace {

// Checks two filters on controller settings. mapping_file_problem gives an empty string for a path
// it has no objection to and a reason otherwise, while joystick_devices sorts a colon-separated
// list into entries kept and entries refused. Both tests make their files in a temporary working
// directory, where the relative names resolve.
std::string make_file(const std::string& name, std::uintmax_t size) {
    { std::ofstream{name} << "# controller mappings\n"; }
    // The block above has closed the stream, so its 22 bytes are written before the size is set:
    // 5000 pads them with zeros, 10 cuts them short.
    std::filesystem::resize_file(name, size);
    return name;
}

TEST(ControllerSettings, MappingFileMustBeARegularFileOfAMappingListsSize) {
    TemporaryWorkingDirectory here("zarno_controller_settings");
    // A blocking open of a FIFO for reading waits for a writer, and none comes here.
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    std::filesystem::create_directory("folder");
    std::filesystem::create_symlink(make_file("mappings.txt", 5000), "link-to-mappings");

    EXPECT_EQ(mapping_file_problem("fifo"), "is not a regular file");
    EXPECT_EQ(mapping_file_problem("folder"), "is not a regular file");
    EXPECT_EQ(mapping_file_problem("/dev/null"), "is not a regular file");
    EXPECT_EQ(mapping_file_problem("mappings.txt"), "");
    EXPECT_EQ(mapping_file_problem("link-to-mappings"), "");
    EXPECT_EQ(mapping_file_problem("missing.txt"), "");  // SDL finds nothing there by itself
    EXPECT_EQ(mapping_file_problem(make_file("largest.txt", largest_mapping_file)), "");
    // The limit itself passes above; one byte more, 1048576 + 1 = 1048577, does not.
    EXPECT_EQ(mapping_file_problem(make_file("huge.txt", largest_mapping_file + 1)),
              "holds 1048577 bytes, more than any list of controller mappings (1048576 at most)");
}

TEST(ControllerSettings, JoystickDevicesKeepOnlyDevices) {
    TemporaryWorkingDirectory here("zarno_controller_settings");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    make_file("plain", 10);
    struct Case {
        std::string list, kept;
        std::vector<std::string> refused;
    };
    // A refused entry leaves no gap in kept, a trailing colon adds no entry, and a path that does
    // not exist is kept.
    const Case cases[] = {
        {"/dev/null", "/dev/null", {}},
        {"fifo", "", {"fifo"}},
        {"/dev/null:fifo:/dev/zero", "/dev/null:/dev/zero", {"fifo"}},
        {"plain:.:fifo", "", {"plain", ".", "fifo"}},
        {"/dev/input/no-such-event:", "/dev/input/no-such-event", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const JoystickDevices devices = joystick_devices(c.list);
        EXPECT_EQ(devices.kept, c.kept) << c.list;
        EXPECT_EQ(devices.refused, c.refused) << c.list;
    }
}

}  // namespace
