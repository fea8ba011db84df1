/*
 * Makes a uniquely named folder on construction and removes it with its contents on destruction; a
 * failure leaves the path empty and an error text in its place.
 */
#include "app/ScratchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Format.h"

namespace cinch {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    const char* variable = std::getenv("TMPDIR");
    const std::string parent = variable && *variable ? variable : "/tmp";
    std::string pattern = parent + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place, so pattern becomes the real path.
    if (::mkdtemp(pattern.data())) {
        path_ = pattern;
    } else {
        error_ = engine::format("no scratch folder can be made in {0}{1} ({2})", parent,
                                variable && *variable ? " (TMPDIR)" : "", std::strerror(errno));
    }
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace cinch
