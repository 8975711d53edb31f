#include "src/motion_asset/zmo_asset.hpp"

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

bool same_bits(const engine::Quat& a, const engine::Quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The four-wide slerp, as run here and as built for the baseline instruction set, against the one
// at a time, to the bit: both signs of the dot product, the linear range and its edge, equal and
// opposite rotations, a zero sum, the ends of t, then random pairs of unit and non-unit quaternions.
TEST(ZmoAsset, four_slerps_at_once_equal_four_one_at_a_time_to_the_bit) {
    const engine::Vec3 axis = glm::normalize(engine::Vec3(0.3f, -1.0f, 0.2f));
    const engine::Quat base = glm::angleAxis(0.8f, glm::normalize(engine::Vec3(1.0f, 1.0f, 0.0f)));
    std::vector<std::pair<engine::Quat, engine::Quat>> pairs = {
        {base, base},
        {base, -base},
        {base, glm::angleAxis(0.01f, axis) * base},
        {base, glm::angleAxis(0.0632f, axis) * base}, // about the 0.9995 edge
        {base, glm::angleAxis(0.0633f, axis) * base},
        {base, glm::angleAxis(1.0f, axis) * base},
        {base, -(glm::angleAxis(2.0f, axis) * base)},
        {base, glm::angleAxis(3.14159f, axis) * base},
        {engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), engine::Quat(0.0f, 0.0f, 0.0f, 0.0f)},
        {engine::Quat(0.0f, 0.0f, 0.0f, 0.0f), engine::Quat(0.0f, 0.0f, 0.0f, 0.0f)},
    };
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (int i = 0; i < 400; ++i) {
        engine::Quat a(component(rng), component(rng), component(rng), component(rng));
        engine::Quat b(component(rng), component(rng), component(rng), component(rng));
        if (i % 2 == 0) {
            a = glm::normalize(a);
            b = glm::normalize(b);
        }
        pairs.emplace_back(a, b);
    }
    // Each pair in every lane, beside its neighbours in the list (four lanes all in the linear range,
    // or all on the arc) and beside pairs far from it (lanes of both kinds).
    for (const std::size_t stride : {std::size_t{1}, std::size_t{7}}) {
        for (const float t : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
            for (std::size_t first = 0; first < pairs.size(); ++first) {
                const engine::Quat* from[4];
                const engine::Quat* to[4];
                for (std::size_t lane = 0; lane < 4; ++lane) {
                    const auto& p = pairs[(first + lane * stride) % pairs.size()];
                    from[lane] = &p.first;
                    to[lane] = &p.second;
                }
                engine::Quat out[4];
                engine::Quat baseline[4];
                slerp_shortest_4(from, to, t, out);
                detail::slerp_shortest_4_baseline(from, to, t, baseline);
                for (std::size_t lane = 0; lane < 4; ++lane) {
                    const engine::Quat one = slerp_shortest(*from[lane], *to[lane], t);
                    ASSERT_TRUE(same_bits(out[lane], one) && same_bits(baseline[lane], one))
                        << "t " << t << ", pair " << (first + lane * stride) % pairs.size() << ", lane " << lane
                        << ", stride " << stride;
                }
            }
        }
    }
}

} // namespace
} // namespace vosk_client
