/*
 * Checks that Vector2Extension::Rotate takes degrees and turns counter-clockwise for positive
 * angles: (1, 0) turned 90 becomes (0, 1), turned -90 becomes (0, -1). The parameter list also
 * covers a half turn, no turn and an angle between the axes.
 */
#include "game/framework/Vector2Extension.h"

#include <gtest/gtest.h>

namespace {

struct RotateCase {
    glm::vec2 v;
    float degrees;
    glm::vec2 expected;
    friend void PrintTo(const RotateCase& c, std::ostream* os) {
        *os << "(" << c.v.x << ", " << c.v.y << ") turned " << c.degrees << " degrees";
    }
};

class Vector2ExtensionTest : public ::testing::TestWithParam<RotateCase> {};

TEST_P(Vector2ExtensionTest, RotatesCounterClockwise) {
    const glm::vec2 rotated = Vector2Extension::Rotate(GetParam().v, GetParam().degrees);
    // Needs a tolerance: in float the cosine of 90 degrees comes out near -4e-8, not 0.
    EXPECT_NEAR(rotated.x, GetParam().expected.x, 1e-5f);
    EXPECT_NEAR(rotated.y, GetParam().expected.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, Vector2ExtensionTest,
                         ::testing::Values(RotateCase{{1, 0}, 90, {0, 1}}, RotateCase{{1, 0}, -90, {0, -1}},
                                           RotateCase{{2, 3}, 180, {-2, -3}}, RotateCase{{1, 1}, 0, {1, 1}},
                                           RotateCase{{1, 0}, 45, {0.70710678f, 0.70710678f}}));

}  // namespace
