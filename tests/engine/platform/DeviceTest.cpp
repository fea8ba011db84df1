/*
 * Checks the identifier derived from the machine's id file, the random identity used when there is
 * none, and the device facts that are set from outside and read back. `Device` keeps its settings
 * in static state, and the identifier follows the id files and data folder in force at the time of
 * the call. The tests therefore point it at files in a temporary folder, and the fixture puts the
 * system paths back afterwards.
 */
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "engine/platform/Storage.h"

namespace {

using engine::Device;

constexpr const char* MachineId = "5f0c2a9e8b7d4c31a6e2f4b9d8c7a615";

// An empty text passes too, so the length is checked separately.
bool isLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

class DeviceTest : public testing::Test {
protected:
    // Later tests would otherwise look for id files in a folder that belonged to this one.
    ~DeviceTest() override { Device::setMachineIdFiles({"/etc/machine-id", "/var/lib/dbus/machine-id"}); }

    std::string machineIdFile(const std::string& name, const std::string& content) {
        std::string path = folder.file(name);
        TempDataFolder::write(path, content);
        return path;
    }

    TempDataFolder folder;
};

TEST_F(DeviceTest, IdentifierIsAStableHashThatHidesTheMachineId) {
    Device::setMachineIdFiles({machineIdFile("machine-id", std::string(MachineId) + "\n")});
    std::string identifier = Device::uniqueIdentifier();

    EXPECT_EQ(identifier.size(), 64u);
    EXPECT_TRUE(isLowerHex(identifier));
    EXPECT_EQ(identifier.find(MachineId), std::string::npos);
    // Looks for the first eight characters as well, here `5f0c2a9e`, since a shortened id would
    // slip past the search for the whole one.
    EXPECT_EQ(identifier.find(std::string(MachineId).substr(0, 8)), std::string::npos);
    EXPECT_EQ(Device::uniqueIdentifier(), identifier);

    Device::setMachineIdFiles({machineIdFile("other-id", "0123456789abcdef0123456789abcdef\n")});
    EXPECT_NE(Device::uniqueIdentifier(), identifier);
}

TEST_F(DeviceTest, TheRealMachineIdNeverShowsEither) {
    std::string real = TempDataFolder::read("/etc/machine-id");
    // Searching for an empty text finds it at position 0, so without this skip a machine with no
    // id would fail the test.
    if (real.size() < 8) GTEST_SKIP() << "this machine has no /etc/machine-id";
    EXPECT_EQ(Device::uniqueIdentifier().find(real.substr(0, 8)), std::string::npos);
}

TEST_F(DeviceTest, TheFirstReadableMachineIdFileWins) {
    std::string second = machineIdFile("dbus-machine-id", MachineId);
    Device::setMachineIdFiles({second});
    std::string fromSecond = Device::uniqueIdentifier();

    // A missing file and one holding just a line break are both passed over. The equal result also
    // shows that the position in the list does not enter the identifier.
    Device::setMachineIdFiles({folder.file("missing"), machineIdFile("empty", "\n"), second});
    EXPECT_EQ(Device::uniqueIdentifier(), fromSecond);
}

TEST_F(DeviceTest, WithoutAMachineIdARandomIdentityIsKeptInTheDataFolder) {
    Device::setMachineIdFiles({folder.file("missing")});
    std::string identifier = Device::uniqueIdentifier();
    EXPECT_EQ(identifier.size(), 64u);
    EXPECT_TRUE(std::filesystem::exists(folder.file(Device::IdentityFileName)));
    EXPECT_EQ(Device::uniqueIdentifier(), identifier);

    // Creating a second temporary data folder makes it the current one. The identity kept in the
    // first is not seen there, so a new one is drawn.
    TempDataFolder otherUserData;
    EXPECT_NE(Device::uniqueIdentifier(), identifier);
}

TEST_F(DeviceTest, InfoDescribesThisMachineAndWhatTheRendererReported) {
    Device::setGraphicsInfo("llvmpipe (LLVM 15.0.6, 256 bits)", "0", "Mesa", 1024, 45);
    Device::setRefreshRate(90);
    engine::DeviceInfo info = Device::info();

    // These values differ from machine to machine, so they are checked only for being filled in;
    // the graphics values and refresh rate must come back exactly.
    EXPECT_FALSE(info.model.empty());
    EXPECT_FALSE(info.processorType.empty());
    EXPECT_GT(info.processorCount, 0);
    EXPECT_GT(info.systemMemoryMB, 0);
    EXPECT_FALSE(info.deviceName.empty());
    EXPECT_EQ(info.graphicsDeviceName, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(info.graphicsVendor, "Mesa");
    EXPECT_EQ(info.graphicsMemoryMB, 1024);
    EXPECT_EQ(info.shaderLevel, 45);
    EXPECT_EQ(info.refreshRate, 90);
}

// This test has no fixture to restore the static platform kind, so it does so itself.
TEST(Device, PlatformKindIsSettable) {
    engine::PlatformKind before = Device::platform();
    Device::setPlatform(engine::PlatformKind::Headless);
    EXPECT_EQ(Device::platform(), engine::PlatformKind::Headless);
    Device::setPlatform(before);
}

}  // namespace
