#pragma once

// The two kinds of vehicle a vehicle part belongs to.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

enum class VehicleType : std::uint8_t {
    Light,
    Heavy,
};
inline constexpr std::size_t vehicle_type_count = 2;
inline constexpr std::array<std::string_view, vehicle_type_count> vehicle_type_names = {"Light", "Heavy"};
constexpr std::span<const std::string_view> enum_names(VehicleType) noexcept {
    return vehicle_type_names;
}

} // namespace vosk_data
