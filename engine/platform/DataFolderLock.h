#pragma once
// One running game per data folder. Two copies saving into one folder lose
// each other's progress (each rewrites the whole save from its own record),
// so the game takes an exclusive lock on the folder at start and keeps it
// until the process ends; a second copy is told the folder is taken. Tools
// that only read (the level checker and its children) take no lock.
#include <string>
#include <vector>

namespace engine {

class DataFolderLock {
public:
    // The lock file inside the data folder; its content is never read.
    static constexpr const char* FileName = "cinch.lock";

    enum class Result {
        Held,      // this process holds the folder (also when it already did)
        InUse,     // another process holds it
        Unusable,  // it cannot be written: nothing the game saves would be kept
        // It can be written but its lock file cannot be opened (a folder of
        // that name, a lock left by another user): a second copy could not
        // be kept out, so the folder must not be written.
        NoLock,
    };

    // Checks that `folder` is a folder this process can write into and takes
    // its lock without waiting. On Held, the temporary files that writes of
    // `ownFiles` (paths relative to the folder) killed in an earlier run left
    // are removed. `problem` says why on the other results (or, with Held,
    // why the folder could be written but not locked: a file system without
    // locks; the game then goes on without the lock).
    static Result acquire(const std::string& folder, std::string& problem,
                          const std::vector<std::string>& ownFiles = {});
    // Gives the lock up (tests; the process's end does it otherwise).
    static void release();
};

}  // namespace engine
