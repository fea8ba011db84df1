#pragma once
// What the game keeps on the device: the persistent data folder, the
// preference store, the protected store for secrets and the device's identity.
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The per-user persistent data folder (no trailing slash). On desktop the XDG
// data home ($XDG_DATA_HOME/cinch, else ~/.local/share/cinch), overridden by
// $CINCH_DATA_DIR or by setDataFolder (the --data-dir flag, tests). The folder
// is created, with its parents, the first time it is asked for.
class Paths {
public:
    static const std::string& dataFolder();
    // An empty folder goes back to the environment's choice, read afresh.
    static void setDataFolder(std::string folder);
    // The folder the environment chooses, without creating it.
    static std::string defaultDataFolder();
};

// Text keys and values, persisted atomically (temporary file, fsync, rename)
// to "preferences.json" in the data folder on every change. A damaged file is
// logged by name and ignored; a change of data folder reads the new folder's file.
class Preferences {
public:
    static constexpr const char* FileName = "preferences.json";

    static std::string getString(const std::string& key, const std::string& fallback = "");
    static void setString(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    // Forget the in-memory copy so the next access reads the file again (tests).
    static void reload();
};

// Secrets: the Secret Service (libsecret) when a session bus offers it, else an
// owner-only (0600) file kept apart from the preferences. Values never reach
// the log or the preference store.
class SecretStore {
public:
    // The fallback file, inside its own owner-only folder of the data folder.
    static constexpr const char* FolderName = "secrets";
    static constexpr const char* FileName = "secrets.json";

    static std::optional<std::string> get(const std::string& key);
    static bool set(const std::string& key, const std::string& value);
    static void remove(const std::string& key);
    // Whether the Secret Service holds the secrets (false: the fallback file).
    // Decided at the first access; a service that stops answering is given up
    // for the rest of the run.
    static bool usesSecretService();
    // Forget the cached file and the choice of store (tests, data folder changes).
    static void reload();
};

enum class PlatformKind { LinuxDesktop, Headless, Android, Browser };

struct DeviceInfo {
    std::string model;
    std::string processorType;
    int processorCount = 0;
    int systemMemoryMB = 0;
    std::string graphicsDeviceName;
    std::string graphicsDeviceId;
    std::string graphicsVendor;
    int graphicsMemoryMB = 0;
    int shaderLevel = 0;
    std::string deviceName;
    int refreshRate = 60;
};

class Device {
public:
    // The file in the data folder that keeps the random identity of a machine
    // without a machine id.
    static constexpr const char* IdentityFileName = "device-id";

    // Stable per machine and user, never the raw machine id (a hash of it).
    static std::string uniqueIdentifier();
    // Where the machine id is looked for, first readable one wins (tests).
    static void setMachineIdFiles(std::vector<std::string> paths);

    static DeviceInfo info();
    // The renderer knows the graphics device once it has a context; until it
    // reports, the graphics fields stay empty.
    static void setGraphicsInfo(std::string deviceName, std::string deviceId, std::string vendor, int memoryMB,
                                int shaderLevel);
    static void setRefreshRate(int hertz);

    static PlatformKind platform();
    static void setPlatform(PlatformKind kind);
};

}  // namespace engine
