/*
 * Maps item kinds to model parts with one switch and no state.
 */
#include "src/components/character_model.hpp"

namespace vosk_client {

vosk_core::Result<CharacterModelPart> character_model_part_from_item_type(vosk_data::ItemType item_type) {
    using vosk_data::ItemType;
    switch (item_type) {
    case ItemType::Face:
        // A face item goes to FaceItem, not Face; the Face and Hair parts are never returned here.
        return CharacterModelPart::FaceItem;
    case ItemType::Head:
        return CharacterModelPart::Head;
    case ItemType::Body:
        return CharacterModelPart::Body;
    case ItemType::Hands:
        return CharacterModelPart::Hands;
    case ItemType::Feet:
        return CharacterModelPart::Feet;
    case ItemType::Back:
        return CharacterModelPart::Back;
    case ItemType::Weapon:
        return CharacterModelPart::Weapon;
    case ItemType::SubWeapon:
        return CharacterModelPart::SubWeapon;
    // Every other kind ends here as a returned error, not an exception, so callers must test the
    // result.
    default:
        return std::unexpected(vosk_core::Error("Invalid ItemType for CharacterModelPart"));
    }
}

} // namespace vosk_client
