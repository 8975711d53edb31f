// The game server's entity packet readers over arbitrary payloads. The first two bytes pick the
// command (little-endian) and with it the reader; the rest is the payload.

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_fuzz::input_of;
using vosk_network_common::Packet;

// The reader of the command's record; false when no entity record has that command.
bool read_entity_packet(const Packet& packet) {
    // Input bytes 70 07 form command 0x770 and reach PacketServerAdjustPosition. The reader gets
    // the whole packet, so a reader shared by two commands, as for 0x720 and 0x721, can still look
    // at packet.command.
    switch (packet.command) {
    case 0x720:
    case 0x721:
        return PacketServerUpdateAbilityValue::read(packet).has_value();
    case 0x770:
        return PacketServerAdjustPosition::read(packet).has_value();
    case 0x774:
        return PacketServerChangeNpcId::read(packet).has_value();
    case 0x781:
        return PacketServerUseEmote::read(packet).has_value();
    case 0x782:
        return PacketServerMoveToggle::read(packet).has_value();
    case 0x791:
        return PacketServerSpawnEntityNpc::read(packet).has_value();
    case 0x792:
        return PacketServerSpawnEntityMonster::read(packet).has_value();
    case 0x793:
        return PacketServerSpawnEntityCharacter::read(packet).has_value();
    case 0x794:
        return PacketServerRemoveEntities::read(packet).has_value();
    case 0x796:
        return PacketServerStopMoveEntity::read(packet).has_value();
    case 0x797:
    case 0x79a:
        return PacketServerMoveEntity::read(packet).has_value();
    case 0x798:
        return PacketServerAttackEntity::read(packet).has_value();
    case 0x799:
        return PacketServerDamageEntity::read(packet).has_value();
    case 0x79b:
        return PacketServerUpdateXpStamina::read(packet).has_value();
    case 0x79e:
        return PacketServerUpdateLevel::read(packet).has_value();
    case 0x7a6:
        return PacketServerSpawnEntityItemDrop::read(packet).has_value();
    case 0x7a8:
        return PacketServerTeleport::read(packet).has_value();
    case 0x7a9:
        return PacketServerUpdateBasicStat::read(packet).has_value();
    case 0x7b8:
        return PacketServerUpdateSpeed::read(packet).has_value();
    // An unlisted command runs no reader at all, so a new entity record is not fuzzed until its
    // command has a case here.
    default:
        return false;
    }
}

// Takes any record whose write() gives something input_of accepts, so the seeds below are made by
// the records' own writers and their bytes need not be kept in step by hand.
template <class R>
void add_seed(std::vector<std::vector<std::uint8_t>>& seeds, const R& record) {
    // A record that yields no input is left out, so the corpus gets no empty seed from it. The
    // input is a local that is not used again, hence the move.
    if (auto input = input_of(record.write()); !input.empty()) {
        seeds.push_back(std::move(input));
    }
}

} // namespace

// libFuzzer looks this function up by its unmangled name, so the extern "C" and the signature have
// to stay. It is called many times in one process, and nothing is kept here between calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bytes that make no packet end the run here, and 0 tells libFuzzer that the input was handled
    // normally.
    const auto input = vosk_fuzz::packet_from_input(data, size);
    if (!input) {
        return 0;
    }
    // The answer is dropped on purpose: refusing a malformed payload is as good an outcome as
    // reading it. Only a crash, a hang or a sanitizer report counts as a finding.
    read_entity_packet(*input);
    return 0;
}

// Each record type in the switch above has at least one seed here, and those with optional or
// alternative parts may have two. A reader added to the switch needs a seed too, or the fuzzer
// must find its layout by mutation alone.
std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_game_common;
    using vosk_data::ItemType;
    std::vector<std::vector<std::uint8_t>> seeds;
    // The braces start the table empty, and a slot is picked by the numeric value of the effect
    // type. One raising and one lowering effect are set, and the same table then goes into the
    // NPC, monster and character seeds.
    StatusEffectTable effects{};
    effects[static_cast<std::size_t>(vosk_data::StatusEffectType::IncreaseMaxHp)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(12), 100};
    effects[static_cast<std::size_t>(vosk_data::StatusEffectType::DecreaseMoveSpeed)] =
        ActiveStatusEffect{vosk_data::StatusEffectId(15), 20};
    // Shared by the NPC and monster seeds. It names entity 2 while the spawned entity is 1, so the
    // two ids can be told apart in the written bytes.
    const SpawnCommandState attack{SpawnCommandState::Attack{ClientEntityId{2}, {1.0f, 2.0f, 0.0f}}};
    // The values are positional and must follow the field order. The NPC has one float, 1.5, ahead
    // of its position that the monster below lacks; the two also differ in move mode, Run here and
    // Walk there.
    add_seed(seeds, PacketServerSpawnEntityNpc{ClientEntityId{1},
                                               Npc{vosk_data::NpcId(5), 1},
                                               1.5f,
                                               {1.0f, 2.0f, 0.0f},
                                               Team{2},
                                               HealthPoints{100},
                                               attack,
                                               MoveMode::Run,
                                               effects});
    add_seed(seeds, PacketServerSpawnEntityMonster{ClientEntityId{1},
                                                   Npc{vosk_data::NpcId(5), 1},
                                                   {1.0f, 2.0f, 0.0f},
                                                   Team{2},
                                                   HealthPoints{100},
                                                   attack,
                                                   MoveMode::Walk,
                                                   effects});
    // Built field by field because only some parts matter: whatever is not assigned below keeps
    // its default.
    PacketServerSpawnEntityCharacter character;
    character.entity_id = ClientEntityId{9};
    character.character_info.name = "Someone";
    character.status_effects = effects;
    // The equipment slot is chosen by EquipmentIndex, separately from the item's own type, so both
    // have to say Weapon for the seed to be consistent.
    character.equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
        EquipmentItem{.item = {ItemType::Weapon, 12}, .life = 1000};
    character.equipment.equipped_ammo[0] = StackableItem{{ItemType::Material, 3}, 999};
    // The store and the clan are filled in so that the seed carries these parts of the record,
    // including their variable-length texts.
    character.personal_store_info = std::pair<std::int32_t, std::string>{2, "Store"};
    character.clan_membership = CharacterClanMembership{ClanUniqueId{4}, ClanMark{ClanMark::Custom{7}}, ClanLevel{2},
                                                        "Clan", vosk_data::ClanMemberPosition::Junior};
    add_seed(seeds, character);
    // Two drops cover both kinds of content and both states of the optional entity id: money
    // without an id here, then a stackable gem with id 1.
    add_seed(seeds, PacketServerSpawnEntityItemDrop{
                        ClientEntityId{3}, DroppedItem{Money{50}}, {}, std::nullopt, std::chrono::milliseconds(900)});
    add_seed(seeds, PacketServerSpawnEntityItemDrop{ClientEntityId{3},
                                                    DroppedItem{Item{StackableItem{{ItemType::Gem, 3}, 2}}},
                                                    {},
                                                    ClientEntityId{1},
                                                    std::chrono::milliseconds(900)});
    add_seed(seeds, PacketServerRemoveEntities{{ClientEntityId{1}, ClientEntityId{2}}});
    // The pair covers the optional fields: entity 2 and a move mode are present in the first and
    // both absent in the second, with all other values equal.
    add_seed(seeds, PacketServerMoveEntity{ClientEntityId{1}, ClientEntityId{2}, 3, 4.0f, 5.0f, 6, MoveMode::Run});
    add_seed(seeds, PacketServerMoveEntity{ClientEntityId{1}, std::nullopt, 3, 4.0f, 5.0f, 6, std::nullopt});
    add_seed(seeds, PacketServerStopMoveEntity{ClientEntityId{1}, 4.0f, 5.0f, 6});
    // The third coordinate is negative, unlike in the other seeds, so a signed value is among the
    // starting inputs.
    add_seed(seeds, PacketServerAdjustPosition{ClientEntityId{1}, {4.0f, 5.0f, -6.0f}});
    add_seed(seeds, PacketServerTeleport{ClientEntityId{1}, vosk_data::ZoneId(3), 4.0f, 5.0f, 1, 0});
    add_seed(seeds, PacketServerAttackEntity{ClientEntityId{1}, ClientEntityId{2}, 3, 4.0f, 5.0f, 6});
    add_seed(seeds,
             PacketServerDamageEntity{ClientEntityId{1}, ClientEntityId{2}, Damage{30, true, false}, true, false});
    add_seed(seeds, PacketServerChangeNpcId{ClientEntityId{1}, vosk_data::NpcId(4)});
    add_seed(seeds, PacketServerMoveToggle{ClientEntityId{1}, PacketServerMoveToggleType::Run, 400});
    add_seed(seeds, PacketServerUseEmote{ClientEntityId{1}, vosk_data::MotionId(3), true});
    add_seed(seeds, PacketServerUpdateSpeed{ClientEntityId{1}, 400, 10});
    add_seed(seeds, PacketServerUpdateLevel{ClientEntityId{1}, PacketServerUpdateLevel::Values{{2}, {3}, {4}, {5}}});
    // The entity id comes last in this record, while most of the records above begin with it.
    add_seed(seeds, PacketServerUpdateXpStamina{100, 200, ClientEntityId{1}});
    add_seed(seeds, PacketServerUpdateBasicStat{BasicStatType::Dexterity, 40});
    add_seed(seeds, PacketServerUpdateAbilityValue{true, vosk_data::AbilityType::Strength, 4});
    return seeds;
}
