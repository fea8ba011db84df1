/*
 * Covers how secrets are kept when no session bus can serve them: in a file of their own below the
 * data folder, readable by the owner alone. The bus address is set in the environment first and
 * the store reloaded afterwards, so that it decides anew where secrets go. The cases are a missing
 * bus, an address with nothing behind it, and a socket that accepts connections but stays silent.
 * Log captures run alongside to show that secret values do not turn up in messages.
 */
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "LogLines.h"
#include "ScopedEnvironment.h"
#include "TempDataFolder.h"
#include "engine/platform/SecretService.h"
#include "engine/platform/Storage.h"
#include "tests/support/FileMode.h"

namespace {

using engine::SecretStore;

struct BusCase {
    const char* name;
    std::optional<std::string> busAddress;
};

// Failures name the case, not its bytes.
void PrintTo(const BusCase& c, std::ostream* out) { *out << c.name; }

// Without a usable session bus every secret goes to the owner-only file.
class SecretFallback : public testing::TestWithParam<BusCase> {
protected:
    // The members are built before this body runs, and the folder's constructor already reloads
    // the store under the old bus address. The second reload makes it start over with the address
    // of this case.
    SecretFallback() {
        environment.set("DBUS_SESSION_BUS_ADDRESS", GetParam().busAddress);
        SecretStore::reload();
    }
    std::string secretFile() const {
        return folder.path() + "/" + SecretStore::FolderName + "/" + SecretStore::FileName;
    }

    ScopedEnvironment environment;
    TempDataFolder folder;
    engine::LogCapture log;
};

TEST_P(SecretFallback, KeepsSecretsInAnOwnerOnlyFileApartFromThePreferences) {
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SecretStore::set("KeyString", "s3cr3tK1"));
    // Twice the answer limit leaves room for the file work while still catching a wait that goes
    // on.
    EXPECT_LT(std::chrono::steady_clock::now() - started, engine::SecretService::answerLimit() * 2);
    EXPECT_FALSE(SecretStore::usesSecretService());

    EXPECT_EQ(modeOf(secretFile()), mode_t(0600));
    EXPECT_EQ(modeOf(folder.path() + "/" + SecretStore::FolderName), mode_t(0700));
    EXPECT_NE(TempDataFolder::read(secretFile()).find("s3cr3tK1"), std::string::npos);

    engine::Preferences::setString("DataPath", "/somewhere");
    // The two stores share a data folder but not their keys, so a secret cannot be looked up as a
    // preference.
    EXPECT_FALSE(engine::Preferences::hasKey("KeyString"));
    EXPECT_EQ(TempDataFolder::read(folder.file(engine::Preferences::FileName)).find("s3cr3tK1"),
              std::string::npos);

    // Drops what is held in memory, so the value has to come back from the file.
    SecretStore::reload();
    EXPECT_EQ(SecretStore::get("KeyString"), "s3cr3tK1");
    EXPECT_EQ(linesContaining(log, "s3cr3tK1"), 0u) << "a secret must never reach the log";
}

TEST_P(SecretFallback, RemovesSecretsAndAnswersNothingForUnknownKeys) {
    SecretStore::set("KeyString", "first");
    SecretStore::set("Other", "second");
    SecretStore::remove("KeyString");
    SecretStore::reload();
    EXPECT_EQ(SecretStore::get("KeyString"), std::nullopt);
    EXPECT_EQ(SecretStore::get("Other"), "second");
}

INSTANTIATE_TEST_SUITE_P(
    SecretStore, SecretFallback,
    testing::Values(BusCase{"NoBus", std::nullopt},
                    BusCase{"BusThatIsNotThere", "unix:path=/nonexistent/cinch-test-bus"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecretStore, TightensAFileLeftTooOpenAndNeverLogsADamagedFilesContent) {
    ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    TempDataFolder folder;
    std::string secretFolder = folder.path() + "/" + SecretStore::FolderName;
    std::string secretFile = secretFolder + "/" + SecretStore::FileName;
    std::filesystem::create_directories(secretFolder);

    // Planted after the folder's constructor has reloaded the store, so the first get below is
    // what reads it and narrows its mode from 0644 to 0600.
    TempDataFolder::write(secretFile, R"({"KeyString": "openK3y1"})");
    ::chmod(secretFile.c_str(), 0644);
    EXPECT_EQ(SecretStore::get("KeyString"), "openK3y1");
    EXPECT_EQ(modeOf(secretFile), mode_t(0600));

    // The closing quote is missing, so parsing fails inside the secret itself, where an error
    // message quoting its input would reveal it.
    TempDataFolder::write(secretFile, R"({"KeyString": "cutK3y1)");
    // Needed because the earlier get has already loaded the good file.
    SecretStore::reload();
    engine::LogCapture log;
    EXPECT_EQ(SecretStore::get("KeyString"), std::nullopt);
    EXPECT_EQ(linesContaining(log, secretFile), 1u);
    EXPECT_EQ(linesContaining(log, "cutK3y1"), 0u);
}

// A bus socket that takes connections and never says a word: the case that
// must not hang the game.
class SilentBus {
public:
    // Nothing here calls accept: the kernel completes connections into the listen backlog, so a
    // client connects and then waits for a reply that does not come.
    explicit SilentBus(const std::string& path) : socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and its last byte is left alone, so the path stays terminated.
        // A longer path is cut, not rejected.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // A bus that is not there would pass the test without a hang to prove.
        const bool listening = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                               ::listen(socket_, 8) == 0;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // is recorded and the test carries on.
        EXPECT_TRUE(listening) << "the silent bus at " << path << " could not listen";
    }
    ~SilentBus() { ::close(socket_); }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

private:
    int socket_;
};

TEST(SecretStore, ABusThatNeverAnswersCostsOnlyTheAnswerLimit) {
    using namespace std::chrono_literals;
    TempDataFolder folder;
    // Declared after the folder that holds its socket file, and so closed before that folder is
    // torn down.
    SilentBus bus(folder.file("bus"));
    ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.file("bus"));
    // The limit is shared by the whole process, so it is saved here and put back at the end.
    auto savedLimit = engine::SecretService::answerLimit();
    engine::SecretService::setAnswerLimit(100ms);
    SecretStore::reload();

    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(SecretStore::set("KeyString", "quietK3y"));
    EXPECT_EQ(SecretStore::get("KeyString"), "quietK3y");
    EXPECT_FALSE(SecretStore::usesSecretService());
    // One second is ten times the limit of 100 ms, enough for slow machines yet short enough to
    // expose a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

    engine::SecretService::setAnswerLimit(savedLimit);
}

}  // namespace
