#pragma once

// The [interface] section of the settings: how clicks target entities and how name tags show.
// Plain values.

#include <array>
#include <cstdint>
#include <string_view>

#include "src/components/name_tag.hpp"
#include "vosk-core/src/enumerators.hpp"

namespace vosk_client {

enum class TargetingType : std::uint8_t { DoubleClick, SingleClick };
inline constexpr std::array<std::string_view, 2> targeting_type_names = {"DoubleClick", "SingleClick"};
static_assert(vosk_core::names_every_enumerator<TargetingType, 2>(targeting_type_names));

// One value per `NameTagType`, indexed by it.
struct NameTagSettings {
    std::array<bool, 3> show_all{true, false, true};
    std::array<float, 3> font_size{16.0f, 16.0f, 16.0f};

    friend bool operator==(const NameTagSettings&, const NameTagSettings&) = default;
};

struct InterfaceConfig {
    TargetingType targeting = TargetingType::DoubleClick;
    NameTagSettings name_tag_settings;
    bool party_hp_gauge = true;

    friend bool operator==(const InterfaceConfig&, const InterfaceConfig&) = default;
};

} // namespace vosk_client
