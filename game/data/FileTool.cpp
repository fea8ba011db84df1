#include "game/data/FileTool.h"

#include <ctime>
#include <filesystem>
#include <string_view>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Storage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataPathKey = "DataPath";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::optional<std::string> readWhole(const std::string& path, std::string& reason) {
    bool missing = false;
    return engine::RegularFile::read(path, reason, missing);
}

bool createParentFolder(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return true;
    std::error_code error;
    // A folder that already exists is not an error.
    fs::create_directories(folder, error);
    if (error) {
        engine::Log::error(engine::format("Could not create folder {0}: {1}", folder.string(), error.message()));
        return false;
    }
    return true;
}

std::optional<std::string> writeUnderRoot(const std::string& fileName, std::string_view data) {
    // Plain joining works because RootPath() ends in a slash. The full path is also what callers
    // get back on success.
    const std::string fullPath = FileTool::RootPath() + fileName;
    if (!createParentFolder(fullPath) || !engine::AtomicFile::write(fullPath, data)) return std::nullopt;
    return fullPath;
}

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Year first makes the names sort by time, and the text holds no slash or colon that could
    // upset a file name.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::string FileTool::RootPath() {
    const std::string& folder = engine::Paths::dataFolder();
    // Other platforms use the folder as reported; only Android reads or writes the remembered
    // path.
    if (engine::Device::platform() != engine::PlatformKind::Android) return folder + "/";
    // On a phone the system has been seen to report no data folder; the one
    // remembered from an earlier run keeps the save reachable.
    if (folder.empty()) {
        engine::Log::info("The persistent data path is empty; using the remembered DataPath");
        return engine::Preferences::getString(kDataPathKey) + "/";
    }
    // Written only while nothing is remembered, so a different folder reported later does not
    // replace the first one.
    if (engine::Preferences::getString(kDataPathKey).empty()) engine::Preferences::setString(kDataPathKey, folder);
    return folder + "/";
}

std::string FileTool::ServerExtensionDataPath() { return RootPath() + "ServerExtensionData/"; }

bool FileTool::IsFileExists(const std::string& fileName) {
    std::error_code error;
    // An error also gives false, so false does not prove that the file is absent;
    // IsFileUnreachable tells the two apart.
    return fs::is_regular_file(RootPath() + fileName, error);
}

bool FileTool::IsFileUnreachable(const std::string& fileName) {
    std::error_code error;
    // Only the error matters here, not the status. A folder on the path that may not be searched,
    // for example, makes the result true.
    static_cast<void>(fs::status(RootPath() + fileName, error));
    // Nothing there, or a file where a folder of the path should be, is missing.
    return error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
}

std::optional<std::string> FileTool::ReadAllFile(const std::string& fileName) {
    const std::string fullPath = RootPath() + fileName;
    std::string reason;
    auto text = readWhole(fullPath, reason);
    if (!text) {
        engine::Log::error(engine::format("Could not read {0}: {1}", fullPath, reason));
        return std::nullopt;
    }
    // Only the mark is removed; the line feed that createORwriteFile adds stays in the text.
    if (text->starts_with(kUtf8ByteOrderMark)) text->erase(0, kUtf8ByteOrderMark.size());
    return text;
}

std::optional<std::string> FileTool::createORwriteFile(const std::string& fileName, const std::string& info) {
    // The added line feed is part of the file: ReadFile cuts it off, while ReadAllFile and
    // ReadFileBytes return it.
    return writeUnderRoot(fileName, info + "\n");
}

std::optional<std::string> FileTool::createORwriteBytesFile(const std::string& fileName,
                                                            const std::vector<std::uint8_t>& bytes) {
    // The view borrows the vector's memory for the call. The bytes are written as they are, with
    // no line feed added.
    return writeUnderRoot(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> FileTool::ReadFileBytes(const std::string& fileName) {
    const std::string fullPath = RootPath() + fileName;
    std::string reason;
    auto content = readWhole(fullPath, reason);
    if (!content) {
        engine::Log::error(engine::format("Could not read {0}: {1}", fullPath, reason));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

std::optional<std::string> FileTool::ReadFile(const std::string& fileName) {
    const std::string fullPath = RootPath() + fileName;
    std::string reason;
    auto content = readWhole(fullPath, reason);
    if (!content) {
        // A failed read is logged as information here, but as an error in ReadAllFile and
        // ReadFileBytes.
        engine::Log::info(engine::format("Could not read {0}: {1}", fullPath, reason));
        return std::nullopt;
    }
    if (content->starts_with(kUtf8ByteOrderMark)) content->erase(0, kUtf8ByteOrderMark.size());
    // Returns the first line only: "abc\r\nxyz" gives "abc". Without a line end find_first_of
    // gives npos, and substr then returns everything.
    return content->substr(0, content->find_first_of("\r\n"));
}

bool FileTool::DelectFile(const std::string& fileName) {
    const std::string fullPath = RootPath() + fileName;
    std::error_code error;
    // remove returns false with no error when nothing is there, so deleting a missing file counts
    // as success.
    if (!fs::remove(fullPath, error) && error) {
        engine::Log::error(engine::format("Could not delete {0}: {1}", fullPath, error.message()));
        return false;
    }
    return true;
}

bool FileTool::IsFolderExists(const std::string& folderName) {
    std::error_code error;
    return fs::is_directory(RootPath() + folderName, error);
}

bool FileTool::CreateFolder(const std::string& folderName) {
    const std::string fullPath = RootPath() + folderName;
    std::error_code error;
    // Creates missing parents too, and succeeds if the folder already exists.
    fs::create_directories(fullPath, error);
    if (error) {
        engine::Log::error(engine::format("Could not create folder {0}: {1}", fullPath, error.message()));
        return false;
    }
    return true;
}

bool FileTool::CreateFile(const std::string& filePath, const std::vector<std::uint8_t>& bytes) {
    // The rename replaces an existing file in one step, which is the delete
    // and re-create without a moment in which the file is missing.
    return engine::AtomicFile::write(filePath,
                                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool FileTool::DeleteAllFile(const std::string& fullPath) {
    std::error_code error;
    std::vector<fs::path> files;
    // The paths are collected first and deleted afterwards, so the walk never runs over folders
    // that are changing. Subfolders themselves stay. A missing fullPath sets error at once and
    // ends in the failure branch.
    for (auto it = fs::recursive_directory_iterator(fullPath, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_directory(error)) files.push_back(it->path());
    }
    for (const auto& file : files) {
        // The first error stops further deletions and is kept for the message; files already
        // removed stay removed.
        if (!error) fs::remove(file, error);
    }
    if (error) {
        engine::Log::error(engine::format("Could not delete the files in {0}: {1}", fullPath, error.message()));
        return false;
    }
    return true;
}

bool FileTool::CopyFolder(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::create_directories(to, error);
    // Merges into the target: files of the same name are overwritten and others there remain. The
    // copy is skipped after a failed create because it would reset error.
    if (!error) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        engine::Log::error(engine::format("Could not copy {0} to {1}: {2}", from, to, error.message()));
        return false;
    }
    return true;
}

bool FileTool::CopyFile(const std::string& from, const std::string& to, bool overWrite) {
    std::error_code error;
    // Without overWrite an existing target is an error, so the method logs it and returns false.
    fs::copy_file(from, to, overWrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, error);
    if (error) {
        engine::Log::error(engine::format("Could not copy {0} to {1}: {2}", from, to, error.message()));
        return false;
    }
    return true;
}

// Renames a file within its folder so that its content is kept and its old name becomes free. The
// result is the new name relative to RootPath(), ready for the other methods.
std::optional<std::string> FileTool::KeepAside(const std::string& fileName) {
    const std::string base = fileName + ".damaged-" + localTimestamp();
    std::string asideName = base;
    std::error_code error;
    // A rename would replace an existing file, so a free name is sought first. A second copy
    // within the same second gets "-2" after the timestamp, a third "-3". If exists fails it
    // returns false, which ends the loop, and rename then reports its own error.
    for (int copy = 2; fs::exists(RootPath() + asideName, error); ++copy) {
        asideName = engine::format("{0}-{1}", base, copy);
    }
    fs::rename(RootPath() + fileName, RootPath() + asideName, error);
    if (error) {
        engine::Log::error(engine::format("Could not keep {0} aside: {1}", RootPath() + fileName, error.message()));
        return std::nullopt;
    }
    return asideName;
}
