/*
 * Translates one-based numeric blend codes into the engine's enums by table lookup, with a
 * harmless default for codes outside the table.
 */
#include "engine/gpu/pipeline_state.hpp"

namespace engine::gpu {

BlendFactor blend_factor_from_code(std::uint32_t code) noexcept {
    // Ordered by code, not by enum value: code 7 is DstAlpha, while the enum lists Dst before it.
    // A plain cast of code - 1 would therefore swap the destination factors.
    static constexpr std::array<BlendFactor, 11> table{BlendFactor::Zero,
                                                       BlendFactor::One,
                                                       BlendFactor::Src,
                                                       BlendFactor::OneMinusSrc,
                                                       BlendFactor::SrcAlpha,
                                                       BlendFactor::OneMinusSrcAlpha,
                                                       BlendFactor::DstAlpha,
                                                       BlendFactor::OneMinusDstAlpha,
                                                       BlendFactor::Dst,
                                                       BlendFactor::OneMinusDst,
                                                       BlendFactor::SrcAlphaSaturated};
    // Testing code >= 1 first keeps 0 from wrapping to a huge index. Code 5 reads table[4],
    // SrcAlpha; 0 and 12 give Zero.
    return code >= 1 && code <= table.size() ? table[code - 1] : BlendFactor::Zero;
}

BlendOperation blend_operation_from_code(std::uint32_t code) noexcept {
    static constexpr std::array<BlendOperation, 5> table{BlendOperation::Add, BlendOperation::Subtract,
                                                         BlendOperation::ReverseSubtract, BlendOperation::Min,
                                                         BlendOperation::Max};
    return code >= 1 && code <= table.size() ? table[code - 1] : BlendOperation::Add;
}

} // namespace engine::gpu
