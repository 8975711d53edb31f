#pragma once

// Reflection data of the common game types that the client's components hold. The common game
// library stays free of the engine, so its types are reflected here; include this header wherever
// their reflection is used (the component headers that hold them do).

#include "engine/ecs/reflect.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/dropped_item.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace engine::reflect {

using vosk_game_common::CharacterGender;
using vosk_game_common::ClanLevel;
using vosk_game_common::ClanMark;
using vosk_game_common::ClanPoints;
using vosk_game_common::ClanUniqueId;
using vosk_game_common::ClientEntityId;
using vosk_game_common::Damage;
using vosk_game_common::DroppedItem;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::Money;
using vosk_game_common::MoveMode;
using vosk_game_common::StackableItem;

ENGINE_REFLECT_NEWTYPE(ClientEntityId, value)
ENGINE_REFLECT_ENUM(MoveMode, Walk, Run, Drive)
ENGINE_REFLECT_ENUM(CharacterGender, Male, Female)
ENGINE_REFLECT_NEWTYPE(Money, value)
ENGINE_REFLECT(EquipmentItem, item, gem, durability, life, grade, is_crafted, has_socket, is_appraised)
ENGINE_REFLECT(StackableItem, item, quantity)
ENGINE_REFLECT_VARIANT(Item, value, Equipment, Stackable)
ENGINE_REFLECT_VARIANT(DroppedItem, value, Item, Money)
ENGINE_REFLECT(Damage, amount, is_critical, apply_hit_stun)
ENGINE_REFLECT_NEWTYPE(ClanUniqueId, value)
ENGINE_REFLECT_NEWTYPE(ClanLevel, value)
ENGINE_REFLECT_NEWTYPE(ClanPoints, value)
ENGINE_REFLECT(ClanMark::Premade, background, foreground)
ENGINE_REFLECT(ClanMark::Custom, crc16)
ENGINE_REFLECT_VARIANT(ClanMark, value, Premade, Custom)

} // namespace engine::reflect
