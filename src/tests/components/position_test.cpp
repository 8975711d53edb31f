/*
 * Checks the conversion of a direction vector into a desired yaw.
 */
#include "src/components/position.hpp"

#include <numbers>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(FacingDirection, desired_vector_turns_direction_into_yaw_in_zero_to_two_pi) {
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        float x, y, expected;
    };
    // The expected yaw is the vector's angle plus pi: (0, 1) has the angle pi/2 and gives 1.5 pi,
    // and (-1, 0) gives the upper end, 2 pi, not 0.
    for (const Case& c : {Case{1, 0, pi}, Case{0, 1, 1.5f * pi}, Case{-1, 0, 2 * pi}, Case{0, -1, 0.5f * pi}}) {
        FacingDirection facing{.desired = 0.0f, .actual = 0.25f};
        facing.set_desired_vector(c.x, c.y);
        EXPECT_FLOAT_EQ(facing.desired, c.expected) << c.x << ", " << c.y;
        EXPECT_EQ(facing.actual, 0.25f) << "only the desired yaw changes";
    }
}

} // namespace
} // namespace vosk_client
