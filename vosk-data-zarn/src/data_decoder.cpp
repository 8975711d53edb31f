/*
 * Turns numeric codes into model values and model values into codes. Two templates do the work,
 * choosing the code table by type, and the free functions are thin uses of them; item references
 * add their own splitting and checks. The decoder class forwards to the free functions, so both
 * ways in follow the same rules.
 */
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_data_zarn {

namespace {

// Works in two steps: from_code refuses a code that the enumeration Z does not have, and to_model
// then maps the accepted value. Z also fixes the result type through ZarnCodes, so a wrong pairing
// in a caller below does not compile unless the types convert.
template <class Z>
std::optional<typename ZarnCodes<Z>::Model> decode(std::size_t code) noexcept {
    const auto value = from_code<Z>(code);
    if (!value) {
        return std::nullopt;
    }
    return to_model(*value);
}

// The reverse of decode, but with no failing path: the result always holds a value, narrowed to 16
// bits.
template <class Z>
std::optional<std::uint16_t> encode(typename ZarnCodes<Z>::Model value) noexcept {
    return static_cast<std::uint16_t>(from_model<Z>(value));
}

} // namespace

// Splits a packed code into type and number: 5012 gives type code 5 and item number 12. 5000 gives
// none, because its item number is 0.
std::optional<vosk_data::ItemReference> decode_item_base1000(std::size_t code) noexcept {
    // Below 1000 the type part would be 0, so such codes are refused before the type table is
    // asked.
    if (code < 1000) {
        return std::nullopt;
    }
    const auto item_type = decode_item_type(code / 1000);
    const std::size_t item_number = code % 1000;
    if (!item_type || item_number == 0) {
        return std::nullopt;
    }
    return vosk_data::ItemReference{*item_type, item_number};
}

// Takes the two parts separately, so the item number may exceed 999, which the packed form cannot
// express. Number 0 still means no item.
std::optional<vosk_data::ItemReference> decode_item_reference(std::size_t item_number,
                                                              std::size_t item_type_code) noexcept {
    const auto item_type = decode_item_type(item_type_code);
    if (item_number == 0 || !item_type) {
        return std::nullopt;
    }
    return vosk_data::ItemReference{*item_type, item_number};
}

std::optional<vosk_data::ItemType> decode_item_type(std::size_t code) noexcept {
    return decode<ZarnItemType>(code);
}
std::optional<vosk_data::ItemClass> decode_item_class(std::size_t code) noexcept {
    return decode<ZarnItemClass>(code);
}
std::optional<vosk_data::AbilityType> decode_ability_type(std::size_t code) noexcept {
    return decode<ZarnAbilityType>(code);
}
std::optional<vosk_data::EquipmentIndex> decode_equipment_index(std::size_t code) noexcept {
    return decode<ZarnEquipmentIndex>(code);
}
std::optional<vosk_data::VehiclePartIndex> decode_vehicle_part_index(std::size_t code) noexcept {
    return decode<ZarnVehiclePartIndex>(code);
}
std::optional<vosk_data::AmmoIndex> decode_ammo_index(std::size_t code) noexcept {
    return decode<ZarnAmmoIndex>(code);
}
// This decoder and the three skill decoders after it exist only as free functions; ZarnDataDecoder
// does not offer them.
std::optional<vosk_data::StatusEffectType> decode_status_effect_type(std::size_t code) noexcept {
    return decode<ZarnStatusEffectType>(code);
}
std::optional<vosk_data::SkillType> decode_skill_type(std::size_t code) noexcept {
    return decode<ZarnSkillType>(code);
}
std::optional<vosk_data::SkillBasicCommand> decode_skill_basic_command(std::size_t code) noexcept {
    return decode<ZarnSkillBasicCommand>(code);
}
std::optional<vosk_data::SkillTargetFilter> decode_skill_target_filter(std::size_t code) noexcept {
    return decode<ZarnSkillTargetFilter>(code);
}

// The encoders return an optional so that they share one signature, though none of them gives an
// empty result.
std::optional<std::uint16_t> encode_item_class(vosk_data::ItemClass item_class) noexcept {
    return encode<ZarnItemClass>(item_class);
}
std::optional<std::uint16_t> encode_ability_type(vosk_data::AbilityType ability) noexcept {
    return encode<ZarnAbilityType>(ability);
}
std::optional<std::uint16_t> encode_skill_type(vosk_data::SkillType skill_type) noexcept {
    return encode<ZarnSkillType>(skill_type);
}
std::optional<std::uint16_t> encode_skill_target_filter(vosk_data::SkillTargetFilter filter) noexcept {
    return encode<ZarnSkillTargetFilter>(filter);
}
std::optional<std::uint16_t> encode_clan_member_position(vosk_data::ClanMemberPosition position) noexcept {
    return encode<ZarnClanMemberPosition>(position);
}

std::optional<vosk_data::ItemReference> ZarnDataDecoder::decode_item_base1000(std::size_t code) const {
    // The namespace must be written out. Without it the name would find this member function
    // first, and the call would recurse without end. The same holds for the other forwarding
    // methods below.
    return vosk_data_zarn::decode_item_base1000(code);
}
std::optional<vosk_data::ItemReference> ZarnDataDecoder::decode_item_reference(std::size_t item_number,
                                                                               std::size_t item_type_code) const {
    return vosk_data_zarn::decode_item_reference(item_number, item_type_code);
}
std::optional<vosk_data::AbilityType> ZarnDataDecoder::decode_ability_type(std::size_t code) const {
    return vosk_data_zarn::decode_ability_type(code);
}
std::optional<vosk_data::ItemType> ZarnDataDecoder::decode_item_type(std::size_t code) const {
    return vosk_data_zarn::decode_item_type(code);
}
std::optional<vosk_data::ItemClass> ZarnDataDecoder::decode_item_class(std::size_t code) const {
    return vosk_data_zarn::decode_item_class(code);
}
std::optional<vosk_data::EquipmentIndex> ZarnDataDecoder::decode_equipment_index(std::size_t code) const {
    return vosk_data_zarn::decode_equipment_index(code);
}
std::optional<vosk_data::VehiclePartIndex> ZarnDataDecoder::decode_vehicle_part_index(std::size_t code) const {
    return vosk_data_zarn::decode_vehicle_part_index(code);
}
std::optional<vosk_data::AmmoIndex> ZarnDataDecoder::decode_ammo_index(std::size_t code) const {
    return vosk_data_zarn::decode_ammo_index(code);
}
std::optional<std::size_t> ZarnDataDecoder::encode_clan_member_position(vosk_data::ClanMemberPosition position) const {
    // The 16-bit optional converts to the wider one: a value is widened, and an empty result would
    // stay empty.
    return vosk_data_zarn::encode_clan_member_position(position);
}

// Creates a new decoder on every call and passes its ownership to the caller.
std::unique_ptr<vosk_data::DataDecoder> get_data_decoder() {
    return std::make_unique<ZarnDataDecoder>();
}

} // namespace vosk_data_zarn
