#pragma once

// The edition's codes → model values and back, for the table loaders, the string database and the
// packet readers and writers; `ZarnDataDecoder` offers the same rules through the `DataDecoder`
// interface. Everything here is stateless and safe from any thread; a code outside the edition's
// tables gives none.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "vosk-data-zarn/src/zarn_enums.hpp"
#include "vosk-data/src/data_decoder.hpp"
#include "vosk-data/src/item_reference.hpp"

namespace vosk_data_zarn {

[[nodiscard]] std::optional<vosk_data::ItemReference> decode_item_base1000(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::ItemReference> decode_item_reference(std::size_t item_number,
                                                                            std::size_t item_type_code) noexcept;
[[nodiscard]] std::optional<vosk_data::ItemType> decode_item_type(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::ItemClass> decode_item_class(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::AbilityType> decode_ability_type(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::EquipmentIndex> decode_equipment_index(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::VehiclePartIndex> decode_vehicle_part_index(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::AmmoIndex> decode_ammo_index(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::StatusEffectType> decode_status_effect_type(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::SkillType> decode_skill_type(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::SkillBasicCommand> decode_skill_basic_command(std::size_t code) noexcept;
[[nodiscard]] std::optional<vosk_data::SkillTargetFilter> decode_skill_target_filter(std::size_t code) noexcept;

// Encoders: the edition's code of a model value. Always present in this edition; optional because
// the string database stores them as functions that another edition may leave without a code.
[[nodiscard]] std::optional<std::uint16_t> encode_item_class(vosk_data::ItemClass item_class) noexcept;
[[nodiscard]] std::optional<std::uint16_t> encode_ability_type(vosk_data::AbilityType ability) noexcept;
[[nodiscard]] std::optional<std::uint16_t> encode_skill_type(vosk_data::SkillType skill_type) noexcept;
[[nodiscard]] std::optional<std::uint16_t> encode_skill_target_filter(vosk_data::SkillTargetFilter filter) noexcept;
[[nodiscard]] std::optional<std::uint16_t> encode_clan_member_position(vosk_data::ClanMemberPosition position) noexcept;

// The decoder of this edition. Holds no data.
class ZarnDataDecoder final : public vosk_data::DataDecoder {
public:
    [[nodiscard]] std::optional<vosk_data::ItemReference> decode_item_base1000(std::size_t code) const override;
    [[nodiscard]] std::optional<vosk_data::ItemReference>
    decode_item_reference(std::size_t item_number, std::size_t item_type_code) const override;
    [[nodiscard]] std::optional<vosk_data::AbilityType> decode_ability_type(std::size_t code) const override;
    [[nodiscard]] std::optional<vosk_data::ItemType> decode_item_type(std::size_t code) const override;
    [[nodiscard]] std::optional<vosk_data::ItemClass> decode_item_class(std::size_t code) const override;
    [[nodiscard]] std::optional<vosk_data::EquipmentIndex> decode_equipment_index(std::size_t code) const override;
    [[nodiscard]] std::optional<vosk_data::VehiclePartIndex> decode_vehicle_part_index(std::size_t code) const override;
    [[nodiscard]] std::optional<vosk_data::AmmoIndex> decode_ammo_index(std::size_t code) const override;
    [[nodiscard]] std::optional<std::size_t>
    encode_clan_member_position(vosk_data::ClanMemberPosition position) const override;
};

// The edition's decoder, created once at start-up.
[[nodiscard]] std::unique_ptr<vosk_data::DataDecoder> get_data_decoder();

} // namespace vosk_data_zarn
