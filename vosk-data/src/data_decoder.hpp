#pragma once

// The interface through which edition-independent code (quest conditions and rewards, script
// functions) turns the edition's numeric codes into model values. Implementations are stateless
// and may be called from any thread; a code outside the edition's tables gives none.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/item_class.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-data/src/item_type.hpp"

namespace vosk_data {

class DataDecoder {
public:
    virtual ~DataDecoder() = default;

    // An item stored as one number, kind × 1000 + item number.
    [[nodiscard]] virtual std::optional<ItemReference> decode_item_base1000(std::size_t code) const = 0;
    // None when the number is 0 or the kind code is not an item kind.
    [[nodiscard]] virtual std::optional<ItemReference> decode_item_reference(std::size_t item_number,
                                                                             std::size_t item_type_code) const = 0;
    [[nodiscard]] virtual std::optional<AbilityType> decode_ability_type(std::size_t code) const = 0;
    [[nodiscard]] virtual std::optional<ItemType> decode_item_type(std::size_t code) const = 0;
    [[nodiscard]] virtual std::optional<ItemClass> decode_item_class(std::size_t code) const = 0;
    [[nodiscard]] virtual std::optional<EquipmentIndex> decode_equipment_index(std::size_t code) const = 0;
    [[nodiscard]] virtual std::optional<VehiclePartIndex> decode_vehicle_part_index(std::size_t code) const = 0;
    [[nodiscard]] virtual std::optional<AmmoIndex> decode_ammo_index(std::size_t code) const = 0;
    [[nodiscard]] virtual std::optional<std::size_t> encode_clan_member_position(ClanMemberPosition position) const = 0;
};

} // namespace vosk_data
