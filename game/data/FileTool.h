#pragma once
// File operations on names relative to the game's root data folder. Every
// write goes through a temporary file in the same folder that is flushed to
// disk and then renamed over the target, so a crash mid-write leaves either
// the old file or the new one, never a torn one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileTool {
public:
    // The folder every relative name is resolved against, ending with "/".
    // Evaluated on every call because the data folder may be redirected.
    static std::string RootPath();
    static std::string ServerExtensionDataPath();

    static bool IsFileExists(const std::string& fileName);
    // Whether something may be at the name that could not even be looked at
    // (a loop of links, a folder without permission, an I/O error). Such a
    // file is neither missing nor damaged: it must not be replaced.
    static bool IsFileUnreachable(const std::string& fileName);
    // The whole file as UTF-8 text, a leading byte-order mark dropped; on
    // failure the reason is logged as an error and nothing is returned.
    static std::optional<std::string> ReadAllFile(const std::string& fileName);
    // Writes info plus a line feed, creating missing folders. Returns the full
    // path, or nothing (after logging path and reason) when the write failed;
    // a failed write leaves the previous file untouched.
    static std::optional<std::string> createORwriteFile(const std::string& fileName, const std::string& info);
    static std::optional<std::string> createORwriteBytesFile(const std::string& fileName,
                                                             const std::vector<std::uint8_t>& bytes);
    static std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& fileName);
    // The first line only; a failure is logged as an ordinary line.
    static std::optional<std::string> ReadFile(const std::string& fileName);
    static bool DelectFile(const std::string& fileName);

    static bool IsFolderExists(const std::string& folderName);
    static bool CreateFolder(const std::string& folderName);

    // The operations below take full paths, not names under the root.
    static bool CreateFile(const std::string& filePath, const std::vector<std::uint8_t>& bytes);
    // Deletes every file below fullPath, keeping the folders.
    static bool DeleteAllFile(const std::string& fullPath);
    // Copies the tree under from into the folder to (ending with "/"),
    // overwriting files that exist there.
    static bool CopyFolder(const std::string& from, const std::string& to);
    static bool CopyFile(const std::string& from, const std::string& to, bool overWrite);

    // Renames a file that could not be used to "<name>.damaged-<local time>"
    // beside it, so that the next save does not destroy what may still be
    // recovered by hand. Returns the new name relative to the root.
    static std::optional<std::string> KeepAside(const std::string& fileName);
};
