// Files of the working directory kept in the browser's storage: put back at
// start-up, written through when they change, and brought up to date when
// another page of the game (another tab) stored them since. A write the
// storage refused (no room) is tried again at the next look. Without
// storage (private browsing) the game goes on with what it has and the
// console says so once.
//
// Each file is kept twice. localStorage is where the pages already out there
// keep it, and where another tab's save shows at once; but the browser puts
// it on disk only some seconds later, and a browser ended before that loses
// it. IndexedDB has it on disk once its write has completed (storage.js).
// The start takes whichever of the two copies ranks higher (for hiscore.txt,
// the higher best) and puts it in both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BrowserFiles {
public:
    explicit BrowserFiles(std::vector<std::string> names);
    // Which of two copies counts: the one ranked higher; without a rank,
    // localStorage's where it has one.
    void rank_by(long long (*rank)(const std::string& contents));
    // Writes each kept file into the working directory.
    void restore();
    // Stores each file whose contents changed since the last look.
    void write_through();
    // Puts into the working directory each file that another page stored
    // since this one last stored or read it, unless this page changed it
    // meanwhile (write_through stores that first). Called as the game goes
    // on after each pause, so that a save reads what the storage holds.
    void catch_up();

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
        std::string contents;  // as last stored, or read from the storage
        bool present = false;  // whether anything is stored
        Stamp stamp;           // of the file when last looked at
    };
    std::vector<Kept> files_;
};
