/*
 * Tests the context requirements and the blend code tables on plain values, with no GL context.
 * The requirement tests start from a description that passes and spoil one property at a time,
 * then compare the error text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/gpu/features.hpp"
#include "engine/gpu/pipeline_state.hpp"

namespace engine::gpu {
namespace {

// The baseline for the failure cases: it must pass `check_features` itself, or a case could fail
// for a reason other than its own damage. A new requirement therefore has to be met here too.
GlInfo complete_info() {
    GlInfo i;
    i.major = 4;
    i.minor = 5;
    i.core_profile = true;
    i.extensions = {"GL_EXT_texture_compression_s3tc", "GL_EXT_texture_sRGB"};
    i.max_vertex_storage_blocks = 8;
    i.max_storage_bindings = 32;
    i.max_uniform_bindings = 84;
    i.max_texture_units = 96;
    i.max_samples = 4;
    i.has_clip_control = true;
    return i;
}

TEST(FeatureCheck, AcceptsAComplete45CoreContext) {
    EXPECT_TRUE(check_features(complete_info()).has_value());
}

TEST(FeatureCheck, NamesTheMissingFeature) {
    struct Case {
        const char* expected;
        std::function<void(GlInfo&)> damage;
    };
    // The version message adds "core" only for a core profile, so 4.3 core and 4.5 without core
    // read differently.
    const Case cases[] = {
        {"OpenGL 4.5 core profile required (found 4.3 core)", [](GlInfo& i) { i.minor = 3; }},
        {"OpenGL 4.5 core profile required (found 4.5)", [](GlInfo& i) { i.core_profile = false; }},
        {"S3TC texture compression (GL_EXT_texture_compression_s3tc) is not supported",
         [](GlInfo& i) { i.extensions = {"GL_EXT_texture_sRGB"}; }},
        {"at least 4 shader storage blocks in the vertex stage required (found 0)",
         [](GlInfo& i) { i.max_vertex_storage_blocks = 0; }},
        {"glClipControl is not supported", [](GlInfo& i) { i.has_clip_control = false; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damage from adding up.
        GlInfo info = complete_info();
        c.damage(info);
        auto r = check_features(info);
        ASSERT_FALSE(r.has_value()) << c.expected;
        EXPECT_EQ(r.error().message(), c.expected);
    }
}

TEST(BlendCodes, MapTheGameNumberingAndTreatOthersAsZeroOrAdd) {
    EXPECT_EQ(blend_factor_from_code(1), BlendFactor::Zero);
    EXPECT_EQ(blend_factor_from_code(2), BlendFactor::One);
    EXPECT_EQ(blend_factor_from_code(5), BlendFactor::SrcAlpha);
    EXPECT_EQ(blend_factor_from_code(6), BlendFactor::OneMinusSrcAlpha);
    EXPECT_EQ(blend_factor_from_code(7), BlendFactor::DstAlpha);
    EXPECT_EQ(blend_factor_from_code(9), BlendFactor::Dst);
    EXPECT_EQ(blend_factor_from_code(11), BlendFactor::SrcAlphaSaturated);
    // Codes just outside the tested range, 0 and 12, and the largest byte value fall back to
    // `Zero`; the operations fall back to `Add` in the same way.
    EXPECT_EQ(blend_factor_from_code(0), BlendFactor::Zero);
    EXPECT_EQ(blend_factor_from_code(12), BlendFactor::Zero);
    EXPECT_EQ(blend_factor_from_code(255), BlendFactor::Zero);
    EXPECT_EQ(blend_operation_from_code(1), BlendOperation::Add);
    EXPECT_EQ(blend_operation_from_code(3), BlendOperation::ReverseSubtract);
    EXPECT_EQ(blend_operation_from_code(5), BlendOperation::Max);
    EXPECT_EQ(blend_operation_from_code(0), BlendOperation::Add);
    EXPECT_EQ(blend_operation_from_code(6), BlendOperation::Add);
}

} // namespace
} // namespace engine::gpu
