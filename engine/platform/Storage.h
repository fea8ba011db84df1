#pragma once
// What the game keeps on the device: the persistent data folder, the
// preference store, the protected store for secrets and the device's identity.
#include <optional>
#include <string>

namespace engine {

// The per-user persistent data folder (no trailing slash). On desktop the XDG
// data home ($XDG_DATA_HOME/cinch, else ~/.local/share/cinch), overridden by
// $CINCH_DATA_DIR or by setDataFolder (the --data-dir flag, tests).
class Paths {
public:
    static const std::string& dataFolder();
    static void setDataFolder(std::string folder);
};

// Text keys and values, persisted atomically (temporary file, fsync, rename)
// to "preferences.json" in the data folder on every change.
class Preferences {
public:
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
    static std::optional<std::string> get(const std::string& key);
    static bool set(const std::string& key, const std::string& value);
    static void remove(const std::string& key);
};

enum class PlatformKind { LinuxDesktop, Headless, Android };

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
    // Stable per machine and user, never the raw machine id (a hash of it).
    static std::string uniqueIdentifier();
    static DeviceInfo info();
    static PlatformKind platform();
    static void setPlatform(PlatformKind kind);
};

}  // namespace engine
