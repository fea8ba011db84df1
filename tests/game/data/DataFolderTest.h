#pragma once
// A fresh, empty data folder and assets folder for every test, so that saves,
// the secret store's fallback file and CSV fixtures never touch the
// developer's real data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/platform/Storage.h"
#include "tests/support/TempFolder.h"

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keep the desktop keyring out of the tests: the secret store then
        // uses its file inside the temporary data folder.
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previousBus_ = bus;
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        previousAssets_ = engine::Resources::root();
        previousPlatform_ = engine::Device::platform();
        engine::Paths::setDataFolder(folder_ + "/data");
        engine::Resources::setRoot(folder_ + "/assets");
        engine::Preferences::reload();
        engine::SecretStore::reload();
    }

    void TearDown() override {
        if (previousBus_) ::setenv("DBUS_SESSION_BUS_ADDRESS", previousBus_->c_str(), 1);
        engine::Device::setPlatform(previousPlatform_);
        engine::Resources::setRoot(previousAssets_);
        engine::Paths::setDataFolder("");
        engine::Preferences::reload();
        engine::SecretStore::reload();
    }

    // The data folder as FileTool::RootPath() reports it, ending with "/".
    std::string root() const { return folder_ + "/data/"; }
    std::string assets() const { return folder_ + "/assets/"; }

    static void writeFile(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

private:
    TempFolder temp_;
    std::string folder_ = temp_.string();
    std::string previousAssets_;
    std::optional<std::string> previousBus_;
    engine::PlatformKind previousPlatform_ = engine::PlatformKind::LinuxDesktop;
};
