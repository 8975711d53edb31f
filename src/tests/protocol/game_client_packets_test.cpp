// Game-server packets into messages, the entities, the session and the character's progress:
// spawns, moves, ability and level updates, the choices between success and failure, the
// character's join data, skills and quests.

#include <gtest/gtest.h>

#include "src/tests/protocol/game_client_packets_test_support.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace sm = vosk_game_common::server_message;
namespace zarn = vosk_network_zarn;
using namespace game_client_packets_test;
using namespace std::chrono_literals;
using testing::is_message;
using vosk_data::ItemReference;
using vosk_data::ItemType;
using vosk_data::SkillId;
using vosk_game_common::ClientEntityId;
using vosk_game_common::InventoryPageType;
using vosk_game_common::Item;
using vosk_game_common::ItemSlot;
using vosk_game_common::Money;
using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;

// The larger spawn records are filled field by field first, and the smaller packets are built
// inside the rows. Each expected message is written out by hand and not read back from the packet,
// so a field that is lost, moved or swapped on the way shows up as a mismatch.
TEST(GameClientPackets, entity_packets_become_their_messages) {
    // Fields left unset here are expected as defaults in the row: the empty braces and
    // MoveMode::Walk. Changing a default of this record therefore changes what the row has to
    // expect.
    zarn::PacketServerSpawnEntityNpc npc;
    npc.entity_id = entity;
    npc.npc = {vosk_data::NpcId(1001), 2};
    npc.direction = 90.0f;
    npc.position = {100.0f, 200.0f, 0.0f};
    npc.team = {3};
    npc.health = {400};
    // Run is set explicitly because the NPC row already covers the default Walk. Together they
    // show that the move mode is read from the packet and not assumed.
    zarn::PacketServerSpawnEntityMonster monster;
    monster.entity_id = other;
    monster.npc = {vosk_data::NpcId(7), 0};
    monster.position = {10.0f, 20.0f, 0.0f};
    monster.team = {100};
    monster.health = {50};
    monster.move_mode = vosk_game_common::MoveMode::Run;
    // The owner is set before the remaining time here, but the message takes the time first and
    // the owner last. The 5000 milliseconds must come out as 5000ms.
    zarn::PacketServerSpawnEntityItemDrop drop;
    drop.entity_id = entity;
    drop.dropped_item = {Money{75}};
    drop.position = {1.0f, 2.0f, 0.0f};
    drop.owner_entity_id = other;
    drop.remaining_time = std::chrono::milliseconds(5000);
    // The flags alternate between true and false, both inside the damage value and after it, so
    // exchanging two neighbours changes the result. The message ends in nullopt because an
    // ordinary hit names no skill; the skill test below covers the filled case.
    zarn::PacketServerDamageEntity damage{entity, other, {42, true, false}, true, false};

    // Numbers within a row are mostly kept different, such as 120, 8, 9 and 10 for an attack, so
    // that arguments of similar type cannot trade places unnoticed.
    const Row rows[] = {
        {npc.write(),
         {sm::SpawnEntityNpc{
             entity, npc.npc, 90.0f, npc.position, npc.team, npc.health, {}, vosk_game_common::MoveMode::Walk, {}}}},
        {monster.write(),
         {sm::SpawnEntityMonster{other,
                                 monster.npc,
                                 monster.position,
                                 monster.team,
                                 monster.health,
                                 {},
                                 vosk_game_common::MoveMode::Run,
                                 {}}}},
        {must(drop.write()), {sm::SpawnEntityItemDrop{entity, drop.dropped_item, drop.position, 5000ms, other}}},
        {zarn::PacketServerRemoveEntities{{entity, other}}.write(), {sm::RemoveEntities{{entity, other}}}},
        {zarn::PacketServerAdjustPosition{entity, {5.0f, 6.0f, 7.0f}}.write(),
         {sm::AdjustPosition{entity, {5.0f, 6.0f, 7.0f}}}},
        {zarn::PacketServerStopMoveEntity{entity, 1.5f, 2.5f, 30}.write(),
         {sm::StopMoveEntity{entity, 1.5f, 2.5f, 30}}},
        {zarn::PacketServerTeleport{entity, vosk_data::ZoneId(22), 3.0f, 4.0f, 1, 0}.write(),
         {sm::Teleport{entity, vosk_data::ZoneId(22), 3.0f, 4.0f, 1, 0}}},
        {zarn::PacketServerAttackEntity{entity, other, 120, 8.0f, 9.0f, 10}.write(),
         {sm::AttackEntity{entity, other, 120, 8.0f, 9.0f, 10}}},
        {damage.write(), {sm::DamageEntity{entity, other, {42, true, false}, true, false, std::nullopt}}},
        {zarn::PacketServerChangeNpcId{entity, vosk_data::NpcId(9)}.write(),
         {sm::ChangeNpcId{entity, vosk_data::NpcId(9)}}},
        {zarn::PacketServerUseEmote{entity, vosk_data::MotionId(33), true}.write(),
         {sm::UseEmote{entity, vosk_data::MotionId(33), true}}},
        {must(zarn::PacketServerUpdateSpeed{entity, 600, 20}.write()), {sm::UpdateSpeed{entity, 600, 20}}},
        {must(zarn::PacketServerUpdateXpStamina{5000, 300, other}.write()), {sm::UpdateXpStamina{5000, 300, other}}},
        {must(zarn::PacketServerUpdateBasicStat{vosk_game_common::BasicStatType::Charm, 17}.write()),
         {sm::UpdateBasicStat{vosk_game_common::BasicStatType::Charm, 17}}},
    };
    expect_messages(rows);
}

// One record type stands for two wire commands or two messages here. A move is written under a
// different command depending on whether it has a mode, and an ability update becomes an add or a
// set depending on its flag.
TEST(GameClientPackets, moves_and_ability_updates_keep_their_command_variants) {
    using vosk_data::AbilityType;
    const zarn::PacketServerMoveEntity with_mode{entity, other, 10, 1.0f, 2.0f, 3, vosk_game_common::MoveMode::Drive};
    // Neither a target nor a mode: both optionals have to come back empty and not as a zero id or
    // a default mode.
    const zarn::PacketServerMoveEntity without_mode{entity, std::nullopt, 10, 1.0f, 2.0f, 3, std::nullopt};
    // These two checks pin the command numbers before the rows run. Without them, both moves could
    // be written under the same command and the rows would no longer prove that both variants are
    // translated.
    ASSERT_EQ(with_mode.write().command, 0x797);
    ASSERT_EQ(without_mode.write().command, 0x79a);
    // For the ability rows, true with 3 means add 3 and false with 30 means set to 30. The values
    // differ so that a row cannot match the other's message.
    const Row rows[] = {
        {with_mode.write(), {sm::MoveEntity{entity, other, 10, 1.0f, 2.0f, 3, vosk_game_common::MoveMode::Drive}}},
        {without_mode.write(), {sm::MoveEntity{entity, std::nullopt, 10, 1.0f, 2.0f, 3, std::nullopt}}},
        {zarn::PacketServerUpdateAbilityValue{true, AbilityType::Strength, 3}.write(),
         {sm::UpdateAbilityValueAdd{AbilityType::Strength, 3}}},
        {zarn::PacketServerUpdateAbilityValue{false, AbilityType::Strength, 30}.write(),
         {sm::UpdateAbilityValueSet{AbilityType::Strength, 30}}},
    };
    expect_messages(rows);
}

// Sitting travels in the same packet as the move modes but becomes SitToggle, which has no mode or
// speed. The level packet likewise becomes a bare level-up for an entity when it has no values,
// and a full update when it has them.
TEST(GameClientPackets, a_move_toggle_is_a_move_mode_or_sitting_and_a_level_packet_a_level_up_or_the_values) {
    using Toggle = zarn::PacketServerMoveToggleType;
    using vosk_game_common::MoveMode;
    // The four numbers are all different and must reach UpdateLevel in this order.
    const zarn::PacketServerUpdateLevel::Values values{{11}, {500}, {4}, {2}};
    // Only the Run row carries a speed, 700. The other toggles leave it out, so both states of the
    // optional field are covered.
    const Row rows[] = {
        {must(zarn::PacketServerMoveToggle{entity, Toggle::Walk, std::nullopt}.write()),
         {sm::MoveToggle{entity, MoveMode::Walk, std::nullopt}}},
        {must(zarn::PacketServerMoveToggle{entity, Toggle::Run, 700}.write()),
         {sm::MoveToggle{entity, MoveMode::Run, 700}}},
        {must(zarn::PacketServerMoveToggle{entity, Toggle::Drive, std::nullopt}.write()),
         {sm::MoveToggle{entity, MoveMode::Drive, std::nullopt}}},
        {must(zarn::PacketServerMoveToggle{entity, Toggle::Sit, std::nullopt}.write()), {sm::SitToggle{entity}}},
        {must(zarn::PacketServerUpdateLevel{entity, std::nullopt}.write()), {sm::LevelUpEntity{entity}}},
        {must(zarn::PacketServerUpdateLevel{entity, values}.write()), {sm::UpdateLevel{entity, {11}, {500}, {4}, {2}}}},
    };
    expect_messages(rows);
}

// The outcome is decided by a value inside the packet and not by the command, so one packet type
// can turn into a success or an error message.
TEST(GameClientPackets, session_packets_choose_between_success_and_failure) {
    using vosk_game_common::ConnectionRequestError;
    using ConnectionReply = zarn::game_server_packets::PacketConnectionReply;
    // A logout without a wait and one with a body of zeros both count as success, so zero must not
    // become a failure with a wait of 0 seconds. For the connection reply, result 0 succeeds and
    // passes 77 on, result 3 means a wrong password, and 1, 2 and 4 all collapse into Failed. The
    // 77 is sent in every reply but dropped from the errors.
    const Row rows[] = {
        {must(zarn::PacketServerLogoutResult{std::nullopt}.write()), {sm::LogoutSuccess{}}},
        {Packet::with_data(0x707, {0, 0}), {sm::LogoutSuccess{}}},
        {must(zarn::PacketServerLogoutResult{5s}.write()), {sm::LogoutFailed{5s}}},
        {ConnectionReply{0, 77, 0}.write(), {sm::ConnectionRequestSuccess{77}}},
        {ConnectionReply{1, 77, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {ConnectionReply{2, 77, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
        {ConnectionReply{3, 77, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::InvalidPassword}}},
        {ConnectionReply{4, 77, 0}.write(), {sm::ConnectionRequestError{ConnectionRequestError::Failed}}},
    };
    expect_messages(rows);
}

// Four packets make up the join data. Three are large records whose expected message is built from
// their own reader, while the zone packet is small enough to be written out in full.
TEST(GameClientPackets, the_characters_join_data_arrives_whole) {
    zarn::PacketServerSelectCharacter character;
    character.character_info.name = "Tester";
    character.level = {10};
    character.health_points = {300};
    // Inventory and quest data stay at their defaults; their rows check that the whole record is
    // handed over, not particular contents.
    zarn::PacketServerCharacterInventory items;
    zarn::PacketServerCharacterQuestData quests;
    zarn::PacketServerJoinZone zone;
    zone.entity_id = entity;
    zone.experience_points = {99};
    zone.team = {2};
    zone.health_points = {300};
    zone.mana_points = {40};
    zone.world_ticks = vosk_data::WorldTicks(777);
    // The four rates take the values 1 to 4 in the order the message lists them, so any two that
    // are exchanged are noticed.
    zone.craft_rate = 1;
    zone.world_price_rate = 2;
    zone.item_price_rate = 3;
    zone.town_price_rate = 4;
    // Compared with what the records' own readers make of their packets: the reader's fixed values
    // are not this translation's business.
    const auto character_packet = must(character.write());
    const auto items_packet = must(items.write());
    const auto quest_packet = must(quests.write());
    // The character and item records are converted to the game's own types by their constructors,
    // while the quest message takes just the quest_state member of what was read.
    const Row rows[] = {
        {character_packet,
         {sm::CharacterData{
             vosk_game_common::CharacterData(zarn::PacketServerSelectCharacter::read(character_packet).value())}}},
        {items_packet,
         {sm::CharacterDataItems{
             vosk_game_common::CharacterDataItems(zarn::PacketServerCharacterInventory::read(items_packet).value())}}},
        {quest_packet,
         {sm::CharacterDataQuest{zarn::PacketServerCharacterQuestData::read(quest_packet).value().quest_state}}},
        {must(zone.write()), {sm::JoinZone{entity, {99}, {2}, {300}, {40}, vosk_data::WorldTicks(777), 1, 2, 3, 4}}},
    };
    expect_messages(rows);
    // The character row compares the reader with itself, so it would also pass if the name were
    // lost in both. This second look checks the translated message against the literal that was
    // put in.
    const auto message = game_client::translate_packet(character_packet);
    ASSERT_TRUE(message);
    // std::get throws if the translation gave no message at all, while get_if gives null if it
    // gave a message of another kind, which the next line turns into a test failure.
    const auto* data = std::get_if<sm::CharacterData>(&std::get<ServerMessage>(*message).value);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data->character_info.name, "Tester");
}

// The expected value is built from what the packet's reader returns, so that fields this test does
// not set are compared as well. The checks near the end tie that value to the input.
TEST(GameClientPackets, another_character_spawns_with_every_field) {
    zarn::PacketServerSpawnEntityCharacter spawn;
    spawn.character_info.name = "Other";
    spawn.entity_id = other;
    spawn.health = {90};
    spawn.level = {30};
    spawn.move_mode = vosk_game_common::MoveMode::Run;
    spawn.passive_attack_speed = 5;
    spawn.position = {1.0f, 2.0f, 0.0f};
    spawn.team = {2};
    // The optional store information is filled so that the branch which writes and reads it runs;
    // the number and the title must both come back.
    spawn.personal_store_info = std::pair{3, std::string("Cheap potions")};
    const auto packet = must(spawn.write());
    const auto read = zarn::PacketServerSpawnEntityCharacter::read(packet).value();
    // The members are given by position, so this list has to follow the declaration order of
    // SpawnEntityCharacter. A member added there needs its counterpart here.
    const vosk_game_common::SpawnEntityCharacter expected{read.character_info,
                                                          read.spawn_command_state,
                                                          read.entity_id,
                                                          read.equipment,
                                                          read.health,
                                                          read.level,
                                                          read.move_mode,
                                                          read.move_speed,
                                                          read.passive_attack_speed,
                                                          read.position,
                                                          read.status_effects,
                                                          read.team,
                                                          read.personal_store_info,
                                                          read.clan_membership};
    // Without these two checks a name or store title that the reader dropped would be missing on
    // both sides of the final comparison, and the test would still pass.
    EXPECT_EQ(expected.character_info.name, "Other");
    EXPECT_EQ(expected.personal_store_info, spawn.personal_store_info);
    EXPECT_TRUE(is_message(game_client::translate_packet(packet), ServerMessage{sm::SpawnEntityCharacter{expected}}));
}

// Skill damage has a packet of its own but shares the DamageEntity message with ordinary hits.
// What sets it apart is the last field, which holds the skill together with the caster's
// intelligence.
TEST(GameClientPackets, skill_packets_become_their_messages_and_skill_damage_carries_its_skill) {
    using Learn = zarn::PacketServerLearnSkillResult;
    using LevelUp = zarn::PacketServerLevelUpSkillResult;
    using vosk_game_common::LearnSkillError;
    using vosk_game_common::LevelUpSkillError;
    const vosk_game_common::SkillSlot slot{0, 4};
    // Built from the skill slot above, so the hotbar row also covers a slot reference nested
    // inside another slot value.
    const vosk_game_common::HotbarSlot hotbar{vosk_game_common::HotbarSlot::Skill{slot}};
    // The packet names the entity that is hit and the caster, and the message takes the caster
    // first. So entity_id other and caster entity become {entity, other}, and skill 300 with
    // intelligence 250 becomes the pair {300, 250}.
    zarn::PacketServerApplySkillDamage skill_damage;
    skill_damage.entity_id = other;
    skill_damage.caster_entity_id = entity;
    skill_damage.caster_intelligence = 250;
    skill_damage.skill_id = SkillId(300);
    skill_damage.damage = {80, false, true};
    skill_damage.is_killed = true;
    // A failed level-up carries the reason and the remaining 1, unlike a learning error, which has
    // the reason alone. In the status effect row, -6 shows that a negative number survives the
    // trip. The hotbar row writes a client record, because the translation reads the server's
    // answer in that same form.
    const Row rows[] = {
        {must(Learn{Learn::Success{slot, SkillId(21), {7}}}.write()), {sm::LearnSkillSuccess{slot, SkillId(21), {7}}}},
        {must(Learn{LearnSkillError::SkillPointRequirement}.write()),
         {sm::LearnSkillError{LearnSkillError::SkillPointRequirement}}},
        {must(LevelUp{LevelUp::Success{slot, SkillId(22), {6}}}.write()),
         {sm::LevelUpSkillSuccess{slot, SkillId(22), {6}}}},
        {must(LevelUp{LevelUp::Error{LevelUpSkillError::SkillPointRequirement, {1}}}.write()),
         {sm::LevelUpSkillError{LevelUpSkillError::SkillPointRequirement, {1}}}},
        {must(zarn::PacketServerCastSkillSelf{entity, SkillId(5), vosk_data::MotionId(2)}.write()),
         {sm::CastSkillSelf{entity, SkillId(5), vosk_data::MotionId(2)}}},
        {must(zarn::PacketServerCastSkillTargetEntity{entity, SkillId(5), other, 150.0f, {1.0f, 2.0f}, std::nullopt}
                  .write()),
         {sm::CastSkillTargetEntity{entity, SkillId(5), other, 150.0f, {1.0f, 2.0f}, std::nullopt}}},
        {must(zarn::PacketServerCastSkillTargetPosition{entity, SkillId(5), {3.0f, 4.0f}, std::nullopt}.write()),
         {sm::CastSkillTargetPosition{entity, SkillId(5), {3.0f, 4.0f}, std::nullopt}}},
        {zarn::PacketServerStartCastingSkill{entity}.write(), {sm::StartCastingSkill{entity}}},
        {zarn::PacketServerFinishCastingSkill{entity, SkillId(5)}.write(),
         {sm::FinishCastingSkill{entity, SkillId(5)}}},
        {zarn::PacketServerCancelCastingSkill{entity, vosk_game_common::CancelCastingSkillReason::NeedTarget}.write(),
         {sm::CancelCastingSkill{entity, vosk_game_common::CancelCastingSkillReason::NeedTarget}}},
        {must(zarn::PacketServerApplySkillEffect{other, entity, 250, SkillId(300), {true, false}}.write()),
         {sm::ApplySkillEffect{other, entity, 250, SkillId(300), {true, false}}}},
        {must(skill_damage.write()),
         {sm::DamageEntity{entity, other, {80, false, true}, true, false, std::pair{SkillId(300), 250}}}},
        {zarn::PacketServerUpdateStatusEffects{entity, {}, {5, -6}}.write(),
         {sm::UpdateStatusEffects{entity, {}, {5, -6}}}},
        {must(zarn::PacketClientSetHotbarSlot{9, hotbar}.write()), {sm::SetHotbarSlot{9, hotbar}}},
    };
    expect_messages(rows);
}

// Delete and trigger results each become a message with a success flag. Results for adding a quest
// are understood but lead to no message.
TEST(GameClientPackets, quest_results_answer_deletes_and_triggers_only) {
    using Type = zarn::QuestResultType;
    // The trigger message holds the hash in its own type, while the delete message holds the same
    // number as a plain value, so both spellings of 0xCAFE are needed.
    const vosk_data::QuestTriggerHash hash{0xCAFE};
    // The delete rows pass the 3 on to the message. The trigger message has no place for that
    // number, so those rows write 0 there.
    const Row rows[] = {
        {zarn::PacketServerQuestResult{Type::DeleteSuccess, 3, 0xCAFE}.write(),
         {sm::QuestDeleteResult{true, 3, 0xCAFE}}},
        {zarn::PacketServerQuestResult{Type::DeleteFailed, 3, 0xCAFE}.write(),
         {sm::QuestDeleteResult{false, 3, 0xCAFE}}},
        {zarn::PacketServerQuestResult{Type::TriggerSuccess, 0, 0xCAFE}.write(), {sm::QuestTriggerResult{hash, true}}},
        {zarn::PacketServerQuestResult{Type::TriggerFailed, 0, 0xCAFE}.write(), {sm::QuestTriggerResult{hash, false}}},
        {zarn::PacketServerRunNpcDeathTrigger{vosk_data::NpcId(44)}.write(),
         {sm::RunNpcDeathTrigger{vosk_data::NpcId(44)}}},
    };
    expect_messages(rows);
    // Both add results have to give NoMessage as a successful outcome, which is different from an
    // error or an unhandled command.
    for (const auto type : {Type::AddSuccess, Type::AddFailed}) {
        const auto incoming = game_client::translate_packet(zarn::PacketServerQuestResult{type, 1, 2}.write());
        // Ends the test if the translation failed, since the next line dereferences the result.
        ASSERT_TRUE(incoming);
        EXPECT_TRUE(std::holds_alternative<protocol::NoMessage>(*incoming));
    }
}

} // namespace
} // namespace vosk_client
