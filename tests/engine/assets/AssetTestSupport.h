/*
 * Gives each asset test a temporary assets folder, a registered set of sample types and a captured
 * log. The fixture's set-up points the resource loader at the folder, registers the types and
 * writes the project settings before it starts the asset system, so a test body can go straight to
 * writing JSON and loading it. The JSON fills the sample types through the names given at
 * registration, so those names have to match the keys the tests write. Refusals are then checked
 * by searching the captured log for part of an error line.
 */
#pragma once
// A throw-away assets folder and the small component and asset types the
// asset tests read, shared by the asset test files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/RecordRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/TempFolder.h"

namespace assets_test {

using namespace engine;

// The explicit values leave a gap at 3 and differ from the positions in the list, so reading a
// member by number (2 is OPPO) can't be mistaken for reading it by position.
enum class Channel { VIVO = 1, OPPO = 2, XIAOMI = 4 };

struct LevelEntry {
    int id = 0;
    std::string name;
};

// The number defaults are not zero, which lets a test tell a field that kept its constructor value
// from one that was reset.
struct Settings : Asset {
    float speed = 2;
    Vec3 shake{0.5f};
    int vibrato = 5;
    Channel channel = Channel::VIVO;
    std::vector<LevelEntry> levels;
    Handle<Settings> fallback;
};

struct Target : Component {
    int value = 0;
};

// Records what it saw when it was created.
struct Peer : Component {
    Handle<GameObject> other;
    Handle<Target> target;
    bool sawOther = false;
    // Stays at -1 if onCreate did not run or found no target, so it can't be confused with a
    // target whose value is 0.
    int targetValueAtCreate = -1;
    int createCount = 0;
    void onCreate() override {
        ++createCount;
        sawOther = bool(other);
        if (target) targetValueAtCreate = target->value;
    }
};

struct RefNote {
    std::string note;
    Handle<GameObject> object;
};

// One field of every supported type.
struct Everything : Component {
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Vec2 v2{0};
    Vec3 v3{0};
    Vec4 v4{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Channel channel = Channel::VIVO;
    Handle<GameObject> object;
    Handle<Transform> transform;
    Handle<Target> target;
    Handle<Settings> settings;
    std::vector<int> counts;
    std::vector<bool> flags;
    std::vector<Handle<GameObject>> objects;
    std::vector<RefNote> notes;
};

// Left out of registerTestTypes on purpose: CopyTest needs a component that the registry doesn't
// know.
struct Unregistered : Component {};

// Has to be safe to call repeatedly, since SetUp runs it for each test and one test in FieldTest
// calls it twice more.
inline void registerTestTypes() {
    EnumRegistry::add<Channel>("Channel",
                               {{"VIVO", Channel::VIVO}, {"OPPO", Channel::OPPO}, {"XIAOMI", Channel::XIAOMI}});
    RecordRegistry::add<LevelEntry>("LevelEntry").field("id", &LevelEntry::id).field("name", &LevelEntry::name);
    RecordRegistry::add<RefNote>("RefNote").field("note", &RefNote::note).field("object", &RefNote::object);
    DataAssetRegistry::add<Settings>("Settings")
        .field("speed", &Settings::speed)
        .field("shake", &Settings::shake)
        .field("vibrato", &Settings::vibrato)
        .field("channel", &Settings::channel)
        .field("levels", &Settings::levels)
        .field("fallback", &Settings::fallback);
    ComponentRegistry::add<Target>("Target").field("value", &Target::value);
    ComponentRegistry::add<Peer>("Peer").field("other", &Peer::other).field("target", &Peer::target);
    ComponentRegistry::add<Everything>("Everything")
        .field("flag", &Everything::flag)
        .field("count", &Everything::count)
        .field("ratio", &Everything::ratio)
        .field("precise", &Everything::precise)
        .field("label", &Everything::label)
        .field("v2", &Everything::v2)
        .field("v3", &Everything::v3)
        .field("v4", &Everything::v4)
        .field("turn", &Everything::turn)
        .field("tint", &Everything::tint)
        .field("channel", &Everything::channel)
        .field("object", &Everything::object)
        .field("transform", &Everything::transform)
        .field("target", &Everything::target)
        .field("settings", &Everything::settings)
        .field("counts", &Everything::counts)
        .field("flags", &Everything::flags)
        .field("objects", &Everything::objects)
        .field("notes", &Everything::notes);
}

// Tests write their asset files here: the assets folder of the test's own context.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(folder_);
        registerTestTypes();
        // Layers are numbered by their position in the list, so "UI" is layer 5 and "DummyBody"
        // layer 8; the empty strings hold the places between them.
        write("ProjectSettings",
              R"({"buildOrder": ["Scenes/Start", "Scenes/Game"], "tags": ["CarPos", "Belt"],
                  "layers": ["Default", "", "", "", "", "UI", "", "", "DummyBody"]})");
        ASSERT_TRUE(AssetSystem::initialise());
    }

    // assets/<path>.json
    void write(const std::string& path, const std::string& json) {
        const std::filesystem::path file = std::filesystem::path(folder_) / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before a test loads it. Writing the same path again replaces the old contents.
        std::ofstream(file) << json;
    }

    static void frame() { Runtime::get().runFrame(Time::fixedDeltaTime); }

    static GameObject* child(GameObject* object, size_t index) {
        return object->transform()->child(index)->gameObject();
    }

    // An error line containing `text` (the lines are long; tests name the telling part).
    bool loggedError(const std::string& text) const {
        for (const LogEntry& entry : log_.entries()) {
            if (entry.level == LogLevel::Error && entry.text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    LogCapture log_;

private:
    TempFolder temp_;
    // Must stay below temp_: members are initialised in the order of their declaration, and this
    // one reads temp_.
    std::string folder_ = temp_.string();
};

}  // namespace assets_test
