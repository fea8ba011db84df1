/*
 * Checks that physics components can be looked up in the component registry and that their field
 * descriptions refuse JSON values out of range. No component is created: registerPhysicsComponents
 * fills the registry, find gives a type's entry, and its fields().check gathers errors from a
 * parsed JSON object. Both tests register for themselves, so either can run alone, and registering
 * twice in one process has to work.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST(PhysicsComponentsTest, EveryComponentIsRegisteredByItsName) {
    engine::registerPhysicsComponents();
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "HingeJoint", "ConeTwistJoint", "FixedJoint", "RopeSolver", "Rope"}) {
        EXPECT_NE(engine::ComponentRegistry::find(name), nullptr) << name;
    }
    // Compares the pointers: lookup by C++ type and by name must lead to the same entry, not to
    // two equal ones.
    EXPECT_EQ(engine::ComponentRegistry::find(typeid(engine::Rigidbody)), engine::ComponentRegistry::find("Rigidbody"));
}

// Answers any object reference with null and no error (an empty FieldResult), so fields can be
// checked without a scene.
struct NoObjects final : engine::ReadContext {
    engine::FieldResult findObject(const std::string&, GameObject*& found) const override {
        found = nullptr;
        return std::nullopt;
    }
};

// What the physics asserts on, a file may not say: it is refused when read,
// with the field and the bound in the message, before any component exists.
TEST(PhysicsComponentsTest, FileValuesBeyondTheBoundsAreRefused) {
    engine::registerPhysicsComponents();
    // The 1e39 row is a valid JSON number but lies above the largest float, about 3.4e38, so it is
    // refused although it satisfies "more than 0".
    const struct {
        const char* type;
        const char* fields;
        const char* error;  // empty: accepted
    } cases[] = {
        {"SphereCollider", R"({"radius": -0.5})", "number out of range: -0.5 (at least 0)"},
        {"SphereCollider", R"({"radius": 0})", ""},
        {"BoxCollider", R"({"size": [1, -1, 1]})", "number out of range: [1,-1,1] (at least 0)"},
        {"CapsuleCollider", R"({"direction": 3})", "number out of range: 3 (0 to 2)"},
        {"CylinderCollider", R"({"direction": 2, "height": 0})", ""},
        {"BoxCollider", R"({"friction": -0.1})", "number out of range: -0.1 (at least 0)"},
        {"Rigidbody", R"({"drag": -1})", "number out of range: -1 (at least 0)"},
        {"Rigidbody", R"({"mass": 0})", ""},  // warned about when the body is built, as before
        {"ConeTwistJoint", R"({"twistSpan": -5})", "number out of range: -5 (at least 0)"},
        {"RopeSolver", R"({"iterations": 0})", "number out of range: 0 (at least 1)"},
        {"Rope", R"({"segmentCount": 0})", "number out of range: 0 (at least 1)"},
        {"Rope", R"({"radius": 0})", "number out of range: 0 (more than 0)"},
        {"Rope", R"({"length": -1})", "number out of range: -1 (at least 0)"},
        {"Rope", R"({"length": 0, "radius": 1e-3})", ""},
        {"Rope", R"({"radius": 1e39})", "number out of range: 1e+39"},
    };
    for (const auto& c : cases) {
        std::vector<engine::FieldError> errors;
        // The result of find is used at once, so a type named in the table must be registered.
        engine::ComponentRegistry::find(c.type)->fields().check(nlohmann::json::parse(c.fields), NoObjects(), errors);
        if (*c.error == 0) {
            EXPECT_TRUE(errors.empty()) << c.type << " " << c.fields;
        } else {
            // Stops the test here unless there is exactly one error, since errors[0] is read next.
            ASSERT_EQ(errors.size(), 1u) << c.type << " " << c.fields;
            // Compares only the start of the message, as far as the expected text goes, so a row
            // may leave out how the message ends.
            EXPECT_EQ(errors[0].message.substr(0, std::string(c.error).size()), c.error) << c.type << " " << c.fields;
        }
    }
}

}  // namespace
}  // namespace physics_test
