/*
 * Describes the machine the game runs on and derives a stable identifier for this user on it.
 * Hardware facts are read from the system afresh at each request, while graphics details, refresh
 * rate and platform kind are whatever the setters last stored in state shared through the engine
 * context. The identifier hashes a machine identity together with the user's name; the identity
 * comes from the system's id files or, failing those, from a random one kept in the data folder.
 * Setters must therefore run before the queries that should reflect them.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nettle/sha2.h>
#include <pwd.h>
#include <random>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {

struct DeviceState {
    // Tried in order; the first file with a non-blank first line wins.
    std::vector<std::string> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    PlatformKind platform = PlatformKind::LinuxDesktop;
    DeviceInfo reported;  // only the graphics fields and the refresh rate are used
};

DeviceState& deviceState() { return context().part<DeviceState>(); }

// Text of nothing but blanks returns early, since substr would throw on a start of npos.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A file that cannot be read and one whose first line is blank both give an empty string, so
// callers need a single test before falling back.
std::string firstLine(const std::string& path) {
    std::string reason;
    bool missing = false;
    const auto text = RegularFile::read(path, reason, missing);
    if (!text) return "";
    return trimmed(text->substr(0, text->find('\n')));
}

std::string toHex(const unsigned char* bytes, size_t count) {
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Two digits and the terminating zero. The padding keeps every byte two characters wide:
        // 10 becomes "0a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

std::string sha256Hex(const std::string& text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    return toHex(digest, SHA256_DIGEST_SIZE);
}

// Goes by the effective user, and ends at the numeric id so the result is never empty. The name
// feeds uniqueIdentifier, so reordering these sources could change existing identifiers.
std::string userName() {
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name) return user->pw_name;
    if (const char* name = std::getenv("USER"); name && *name) return name;
    return std::to_string(::geteuid());
}

// A machine without a machine id (some containers) gets a random identity
// once, kept in the data folder so that it stays the same on later runs.
std::string keptRandomIdentity() {
    std::string path = Paths::dataFolder() + "/" + Device::IdentityFileName;
    if (std::string kept = firstLine(path); !kept.empty()) return kept;

    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(source());
    std::string identity = toHex(bytes, sizeof bytes);
    // Readable by the owner only. A failed write still returns the new identity, so the caller
    // gets an identifier either way.
    if (!AtomicFile::write(path, identity + "\n", 0600)) {
        Log::warning("Device: the device identifier will change on the next run");
    }
    return identity;
}

std::string machineIdentity() {
    for (const std::string& path : deviceState().machineIdFiles) {
        if (std::string id = firstLine(path); !id.empty()) return id;
    }
    return keptRandomIdentity();
}

// The first line whose whole trimmed key equals the field wins. Only the first colon splits, so
// "model name : A: B" yields "A: B".
std::string cpuInfoValue(const std::string& cpuInfo, const std::string& field) {
    std::istringstream lines(cpuInfo);
    for (std::string line; std::getline(lines, line);) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && trimmed(line.substr(0, colon)) == field) {
            return trimmed(line.substr(colon + 1));
        }
    }
    return "";
}

std::string processorType(const std::string& machine) {
    std::ifstream in("/proc/cpuinfo");
    std::ostringstream text;
    text << in.rdbuf();
    // x86 names the model; ARM kernels name the board or only the processor.
    for (const char* field : {"model name", "Hardware", "Processor", "cpu model"}) {
        // Each field is sought through the whole text before the next is tried, so the order of
        // the list decides, not the order of lines in the file.
        if (std::string value = cpuInfoValue(text.str(), field); !value.empty()) return value;
    }
    return machine;
}

// A vendor without a product is ignored, and the result is then the system and machine names, such
// as "Linux x86_64".
std::string model(const utsname& system) {
    std::string vendor = firstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty()) return vendor.empty() ? product : vendor + " " + product;
    return format("{0} {1}", system.sysname, system.machine);
}

std::string hostName() {
    char name[256] = {};
    // The last byte is held back and stays zero, because a truncated host name may come without a
    // terminator.
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace

// The same inputs must give the same text, so changing the prefix, the separators or the order
// changes every identifier. The user name sets accounts on one machine apart.
std::string Device::uniqueIdentifier() {
    // Hashed with the game's own prefix so the value cannot be matched with
    // the machine id or with what other programs derive from it.
    return sha256Hex("cinch\n" + machineIdentity() + "\n" + userName());
}

void Device::setMachineIdFiles(std::vector<std::string> paths) { deviceState().machineIdFiles = std::move(paths); }

DeviceInfo Device::info() {
    utsname system{};
    ::uname(&system);

    // Starts from a copy of the stored values, so filling in the system's fields leaves the shared
    // state alone.
    DeviceInfo info = deviceState().reported;
    info.model = model(system);
    info.processorType = processorType(system.machine);
    info.processorCount = int(::sysconf(_SC_NPROCESSORS_ONLN));
    // Widened before multiplying, as the byte count overflows a 32-bit long: 2097152 pages of 4096
    // bytes are 8589934592 bytes, or 8192 MB.
    long long bytes = static_cast<long long>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    info.systemMemoryMB = int(bytes / (1024LL * 1024));
    info.deviceName = hostName();
    return info;
}

void Device::setGraphicsInfo(std::string deviceName, std::string deviceId, std::string vendor,
                             int memoryMB, int shaderLevel) {
    // Replaces the graphics fields together and leaves the refresh rate, which has its own setter,
    // as it was.
    DeviceInfo& reported = deviceState().reported;
    reported.graphicsDeviceName = std::move(deviceName);
    reported.graphicsDeviceId = std::move(deviceId);
    reported.graphicsVendor = std::move(vendor);
    reported.graphicsMemoryMB = memoryMB;
    reported.shaderLevel = shaderLevel;
}

void Device::setRefreshRate(int hertz) { deviceState().reported.refreshRate = hertz; }

PlatformKind Device::platform() { return deviceState().platform; }

void Device::setPlatform(PlatformKind kind) { deviceState().platform = kind; }

}  // namespace engine
