// Files of the working directory kept in the browser's localStorage: put
// back at start-up, written through when they change. Without storage
// (private browsing, no room) the game goes on with what it has and the
// console says so once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BrowserFiles {
public:
    explicit BrowserFiles(std::vector<std::string> names);
    // Writes each kept file into the working directory.
    void restore();
    // Stores each file whose contents changed since the last look.
    void write_through();

private:
    struct Stamp {
        bool exists = false;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp_of(const std::string& name);
    struct Kept {
        std::string name;
        std::string contents;  // as last stored
        bool present = false;  // whether anything is stored
        Stamp stamp;           // of the file when last looked at
    };
    std::vector<Kept> files_;
};
