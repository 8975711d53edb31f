#pragma once

// The three records that describe the selected character when it enters the game: its data with
// skill pages and hotbar, its inventory and equipment, and its quest state. None has an optional
// tail: every field must be present. Plain values; stateless readers and writers, safe from any
// thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/messages/character_data.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

using vosk_network_common::Packet;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

inline constexpr std::size_t skill_page_slot_count = 30;
inline constexpr std::size_t character_skill_page_count = 4;

// 30 u16 skill ids, 0 for an empty slot, into a page of 30 slots with the given page type.
PacketResult<vosk_game_common::SkillPage> read_skill_page(PacketReader& reader, std::size_t page_type);
// Always 60 bytes: 0 for empty slots, for slots past the page's length and for a missing page.
void write_skill_page(PacketWriter& writer, const vosk_game_common::SkillPage* page);

// The character data of the selected character: the message's record itself. The position's z
// is 0, the race 0 and the revive position (0, 0, 0). Skill pages 0 to 3 are in wire order; the
// writer finds each by its page type.
struct PacketServerSelectCharacter : vosk_game_common::CharacterData {
    static constexpr std::uint16_t command = 0x715;

    [[nodiscard]] static PacketResult<PacketServerSelectCharacter> read(const Packet& packet);
    // Refuses a number, item or hotbar slot that its wire field cannot carry.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerSelectCharacter&, const PacketServerSelectCharacter&) = default;
};

// Money and all 139 item slots in slot-code order; the slot of code 0 is read and dropped.
struct PacketServerCharacterInventory : vosk_game_common::CharacterDataItems {
    static constexpr std::uint16_t command = 0x716;

    [[nodiscard]] static PacketResult<PacketServerCharacterInventory> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerCharacterInventory&, const PacketServerCharacterInventory&) = default;
};

// Quest variables, the 10 active quest slots (quest id 0 leaves a slot empty, though all its
// fields are read) and the quest switches.
struct PacketServerCharacterQuestData {
    static constexpr std::uint16_t command = 0x71b;

    vosk_game_common::QuestState quest_state;

    [[nodiscard]] static PacketResult<PacketServerCharacterQuestData> read(const Packet& packet);
    // Refuses quest ids above 16 bits and expire times above 32 bits.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerCharacterQuestData&, const PacketServerCharacterQuestData&) = default;
};

} // namespace vosk_network_zarn
