#pragma once

// Every type a message field can hold, with its debug text. Included by the message headers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-data/src/quest_trigger_hash.hpp"
#include "vosk-game-common/src/messages/box.hpp"
#include "vosk-game-common/src/messages/character_data.hpp"
#include "vosk-game-common/src/messages/character_list_item.hpp"
#include "vosk-game-common/src/messages/clan_member_info.hpp"
#include "vosk-game-common/src/messages/connection_errors.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-game-common/src/messages/game_types_debug_format.hpp"
#include "vosk-game-common/src/messages/message_records_debug_format.hpp"
#include "vosk-game-common/src/messages/redacted.hpp"
#include "vosk-game-common/src/messages/skill_and_store_records.hpp"
#include "vosk-game-common/src/messages/spawn_entity_character.hpp"
#include "vosk-game-common/src/messages/time_span.hpp"
#include "vosk-game-common/src/password.hpp"
