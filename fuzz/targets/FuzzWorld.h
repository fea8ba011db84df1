#pragma once
// The setting every input feeder runs in, one per engine context (the fuzz
// programs make one at start, fuzz/FuzzContext.cpp): a private temporary
// folder holding the data folder and a copy of the shipped assets (so nested
// templates, tags and layers resolve as in the game), every component and data
// asset type registered, and the console log silenced (a malformed input logs
// on almost every run). Feeders write the input where the game would find it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/ads/BuildSetting.h"
#include "game/framework/FrameworkTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/ui/PanelTypes.h"

namespace fuzzing {

// A broken invariant is a finding: stop loudly so the fuzzer keeps the input.
inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline std::string textOf(std::span<const std::uint8_t> input) {
    return std::string(reinterpret_cast<const char*>(input.data()), input.size());
}

class FuzzWorld {
public:
    static FuzzWorld& get() { return engine::context().part<FuzzWorld>(); }

    std::string dataFolder() const { return folder_ + "/data/"; }
    std::string assetsFolder() const { return folder_ + "/assets/"; }

    // Plain writes: the input only has to be there for the reader.
    static void write(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    FuzzWorld() {
        engine::Log::setConsoleEnabled(std::getenv("CINCH_FUZZ_LOG") != nullptr);
        // The secret store then keeps its file in the temporary data folder.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::string pattern = (std::filesystem::temp_directory_path() / "cinch-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "temporary folder");
        folder_ = pattern;
        copyShippedAssets(engine::Resources::root());
        engine::Paths::setDataFolder(folder_ + "/data");
        engine::Resources::setRoot(folder_ + "/assets");
        engine::Device::setPlatform(engine::PlatformKind::Headless);
        engine::Preferences::reload();
        engine::SecretStore::reload();

        engine::AssetSystem::initialise();
        engine::ui::registerUiComponents();
        engine::registerPhysicsComponents();
        engine::registerRenderComponents();
        registerFrameworkTypes();
        registerGameplayTypes();
        registerPanelTypes();
        BuildSetting::RegisterAssetType();
    }

    ~FuzzWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    // The text assets only; sounds and sprites are not read by any feeder.
    void copyShippedAssets(const std::string& from) {
        namespace fs = std::filesystem;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::end(it);
             it.increment(error)) {
            const fs::path& path = it->path();
            if (!it->is_regular_file() || (path.extension() != ".json" && path.extension() != ".csv")) continue;
            const fs::path target = fs::path(folder_) / "assets" / fs::relative(path, from);
            fs::create_directories(target.parent_path());
            fs::copy_file(path, target, fs::copy_options::overwrite_existing);
        }
    }

    std::string folder_;
};

}  // namespace fuzzing
