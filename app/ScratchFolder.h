#pragma once
// A folder of a tool's own for the saves, logs and traces of the games it
// runs, away from the player's. mkdtemp makes it under $TMPDIR (else /tmp)
// with a name no one can know before, open to its owner only, so nobody
// else can have made it or put links in it; it goes, with all in it, when
// the object goes.
#include <string>

namespace cinch {

class ScratchFolder {
public:
    // "cinch-check" gives $TMPDIR/cinch-check-XXXXXX. When no folder can be
    // made, path() is empty and error() says why, naming where it tried.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

}  // namespace cinch
