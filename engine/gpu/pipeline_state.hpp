#pragma once

// The fixed-function part of a pipeline: vertex layout, topology, culling, depth and blending. A
// `PipelineState` plus a program is what a draw needs; `StateCache` applies it. Plain data;
// compared and hashed by value so pipelines can be cached by key.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/cpu/mesh.hpp"

namespace engine::gpu {

enum class VertexFormat : std::uint8_t { Float32, Float32x2, Float32x3, Float32x4, Uint16x4, Uint32, Unorm8x4 };

// One attribute read from its own buffer slot (`slot`), tightly packed unless `stride` is given.
struct VertexAttribute {
    std::uint32_t location = 0;
    VertexFormat format = VertexFormat::Float32x3;
    std::uint32_t slot = 0;
    std::uint32_t offset = 0;
    bool operator==(const VertexAttribute&) const = default;
};

struct VertexBufferLayout {
    std::uint32_t stride = 0;
    std::vector<VertexAttribute> attributes;
    bool operator==(const VertexBufferLayout&) const = default;
};

// Empty: vertex pulling from gl_VertexID with no attributes.
struct VertexLayout {
    std::vector<VertexBufferLayout> buffers;
    bool operator==(const VertexLayout&) const = default;
};

enum class CompareFunction : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class CullMode : std::uint8_t { None, Front, Back };
enum class FrontFace : std::uint8_t { Ccw, Cw };

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    Src,
    OneMinusSrc,
    SrcAlpha,
    OneMinusSrcAlpha,
    Dst,
    OneMinusDst,
    DstAlpha,
    OneMinusDstAlpha,
    SrcAlphaSaturated,
};
enum class BlendOperation : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };

struct BlendComponent {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
    BlendOperation operation = BlendOperation::Add;
    bool operator==(const BlendComponent&) const = default;
};

struct BlendState {
    BlendComponent color;
    BlendComponent alpha;
    bool operator==(const BlendState&) const = default;

    // colour = src × srcα + dst × (1 − srcα), alpha likewise.
    static BlendState alpha_blending() noexcept {
        return {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
                {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
    }
    // src × 1 + dst × 1.
    static BlendState additive() noexcept {
        return {{BlendFactor::One, BlendFactor::One, BlendOperation::Add},
                {BlendFactor::One, BlendFactor::One, BlendOperation::Add}};
    }
};

struct DepthState {
    bool test = true;
    bool write = true;
    CompareFunction compare = CompareFunction::Greater; // reversed depth: nearer is greater
    float bias_constant = 0.0f;
    float bias_slope = 0.0f;
    bool operator==(const DepthState&) const = default;
};

struct PipelineState {
    VertexLayout vertex_layout;
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    CullMode cull = CullMode::Back;
    FrontFace front_face = FrontFace::Ccw;
    DepthState depth;
    std::optional<BlendState> blend; // none: blending off
    bool color_write = true;
    bool operator==(const PipelineState&) const = default;
};

// The game files' Direct3D numbering: factors 1 zero … 11 source alpha saturated; operations
// 1 add … 5 maximum. Any other code means zero (factors) or add (operations).
[[nodiscard]] BlendFactor blend_factor_from_code(std::uint32_t code) noexcept;
[[nodiscard]] BlendOperation blend_operation_from_code(std::uint32_t code) noexcept;

} // namespace engine::gpu
