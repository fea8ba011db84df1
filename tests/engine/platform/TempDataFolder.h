/*
 * Points the global path, preference and secret stores at a temporary folder for as long as the
 * object lives. Construction and destruction both set the path first and reload the stores second,
 * so nothing cached from one folder is served in another.
 */
#pragma once
// A fresh data folder for one test, removed afterwards, with the stores made
// to read it afresh.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Storage.h"
#include "tests/support/TempFolder.h"

class TempDataFolder {
public:
    TempDataFolder() {
        engine::Paths::setDataFolder(path_);
        engine::Preferences::reload();
        engine::SecretStore::reload();
    }
    ~TempDataFolder() {
        // Returns to the environment's folder, not to one an outer instance had chosen.
        engine::Paths::setDataFolder("");
        engine::Preferences::reload();
        engine::SecretStore::reload();
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // A file that cannot be opened reads as an empty string.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    // Must stay declared before path_, which is initialised from it.
    TempFolder folder_;
    std::string path_ = folder_.string();
};
