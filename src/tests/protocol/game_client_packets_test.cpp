// Game-server packets into messages: every command the game connection handles, the choices it
// makes between messages, what it leaves unanswered and the packets it refuses.

#include <gtest/gtest.h>

#include "src/protocol/zarn/game_client.hpp"
#include "src/tests/protocol/translation_test_support.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace sm = vosk_game_common::server_message;
namespace zarn = vosk_network_zarn;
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

const ClientEntityId entity{0x0123};
const ClientEntityId other{0x0456};
const ItemSlot packed_potion_slot{ItemSlot::Inventory{InventoryPageType::Consumables, 2}};
const Item packed_sword{vosk_game_common::EquipmentItem{ItemReference{ItemType::Weapon, 12}, 0, 80, 900}};
const Item packed_potions{vosk_game_common::StackableItem{ItemReference{ItemType::Consumable, 3}, 20}};
const vosk_game_common::EquipmentItem helmet{ItemReference{ItemType::Head, 7}, 0, 50, 600};

Packet must(vosk_core::Result<Packet> packet) {
    return std::move(packet).value();
}

struct Row {
    Packet packet;
    ServerMessage expected;
};

void expect_messages(std::span<const Row> rows) {
    for (const auto& row : rows) {
        EXPECT_TRUE(is_message(game_client::translate_packet(row.packet), row.expected))
            << fmt::format("{}", row.packet);
    }
}

TEST(GameClientPackets, entity_packets_become_their_messages) {
    zarn::PacketServerSpawnEntityNpc npc;
    npc.entity_id = entity;
    npc.npc = {vosk_data::NpcId(1001), 2};
    npc.direction = 90.0f;
    npc.position = {100.0f, 200.0f, 0.0f};
    npc.team = {3};
    npc.health = {400};
    zarn::PacketServerSpawnEntityMonster monster;
    monster.entity_id = other;
    monster.npc = {vosk_data::NpcId(7), 0};
    monster.position = {10.0f, 20.0f, 0.0f};
    monster.team = {100};
    monster.health = {50};
    monster.move_mode = vosk_game_common::MoveMode::Run;
    zarn::PacketServerSpawnEntityItemDrop drop;
    drop.entity_id = entity;
    drop.dropped_item = {Money{75}};
    drop.position = {1.0f, 2.0f, 0.0f};
    drop.owner_entity_id = other;
    drop.remaining_time = std::chrono::milliseconds(5000);
    zarn::PacketServerDamageEntity damage{entity, other, {42, true, false}, true, false};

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

TEST(GameClientPackets, moves_and_ability_updates_keep_their_command_variants) {
    using vosk_data::AbilityType;
    const zarn::PacketServerMoveEntity with_mode{entity, other, 10, 1.0f, 2.0f, 3, vosk_game_common::MoveMode::Drive};
    const zarn::PacketServerMoveEntity without_mode{entity, std::nullopt, 10, 1.0f, 2.0f, 3, std::nullopt};
    ASSERT_EQ(with_mode.write().command, 0x797);
    ASSERT_EQ(without_mode.write().command, 0x79a);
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

TEST(GameClientPackets, a_move_toggle_is_a_move_mode_or_sitting_and_a_level_packet_a_level_up_or_the_values) {
    using Toggle = zarn::PacketServerMoveToggleType;
    using vosk_game_common::MoveMode;
    const zarn::PacketServerUpdateLevel::Values values{{11}, {500}, {4}, {2}};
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

TEST(GameClientPackets, session_packets_choose_between_success_and_failure) {
    using vosk_game_common::ConnectionRequestError;
    using ConnectionReply = zarn::game_server_packets::PacketConnectionReply;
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

TEST(GameClientPackets, the_characters_join_data_arrives_whole) {
    zarn::PacketServerSelectCharacter character;
    character.character_info.name = "Tester";
    character.level = {10};
    character.health_points = {300};
    zarn::PacketServerCharacterInventory items;
    zarn::PacketServerCharacterQuestData quests;
    zarn::PacketServerJoinZone zone;
    zone.entity_id = entity;
    zone.experience_points = {99};
    zone.team = {2};
    zone.health_points = {300};
    zone.mana_points = {40};
    zone.world_ticks = vosk_data::WorldTicks(777);
    zone.craft_rate = 1;
    zone.world_price_rate = 2;
    zone.item_price_rate = 3;
    zone.town_price_rate = 4;
    // Compared with what the records' own readers make of their packets: the reader's fixed values
    // are not this translation's business.
    const auto character_packet = must(character.write());
    const auto items_packet = must(items.write());
    const auto quest_packet = must(quests.write());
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
    const auto message = game_client::translate_packet(character_packet);
    ASSERT_TRUE(message);
    const auto* data = std::get_if<sm::CharacterData>(&std::get<ServerMessage>(*message).value);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data->character_info.name, "Tester");
}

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
    spawn.personal_store_info = std::pair{3, std::string("Cheap potions")};
    const auto packet = must(spawn.write());
    const auto read = zarn::PacketServerSpawnEntityCharacter::read(packet).value();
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
    EXPECT_EQ(expected.character_info.name, "Other");
    EXPECT_EQ(expected.personal_store_info, spawn.personal_store_info);
    EXPECT_TRUE(is_message(game_client::translate_packet(packet), ServerMessage{sm::SpawnEntityCharacter{expected}}));
}

TEST(GameClientPackets, item_packets_become_their_messages) {
    using Pickup = zarn::PacketServerPickupItemDropResult;
    using vosk_game_common::PickupItemDropError;
    const ItemSlot weapon_slot{ItemSlot::Equipment{vosk_data::EquipmentIndex::Weapon}};
    const zarn::ItemSlotList changes{{packed_potion_slot, packed_potions}, {weapon_slot, std::nullopt}};
    const vosk_game_common::StackableItem arrows{ItemReference{ItemType::Material, 5}, 999};
    const auto equipment_packet =
        must(zarn::PacketServerUpdateEquipment{entity, vosk_data::EquipmentIndex::Head, helmet, 400}.write());
    ASSERT_EQ(zarn::PacketServerUpdateEquipment::read(equipment_packet).value().item->item, helmet.item);
    const Row rows[] = {
        {must(zarn::PacketServerUpdateInventory{changes, Money{10}}.write()),
         {sm::UpdateInventory{changes, Money{10}}}},
        {must(zarn::PacketServerUpdateInventory{changes, std::nullopt}.write()),
         {sm::UpdateInventory{changes, std::nullopt}}},
        {zarn::PacketServerUpdateMoney{Money{123456}}.write(), {sm::UpdateMoney{Money{123456}}}},
        {zarn::PacketServerRewardMoney{Money{50}}.write(), {sm::RewardMoney{Money{50}}}},
        {must(zarn::PacketServerRewardItems{changes}.write()), {sm::RewardItems{changes}}},
        // The wire carries the visible part of the item only.
        {equipment_packet,
         {sm::UpdateEquipment{entity, vosk_data::EquipmentIndex::Head,
                              zarn::PacketServerUpdateEquipment::read(equipment_packet).value().item}}},
        {must(zarn::PacketServerUpdateVehiclePart{entity, vosk_data::VehiclePartIndex::Body, std::nullopt, {}}.write()),
         {sm::UpdateVehiclePart{entity, vosk_data::VehiclePartIndex::Body, std::nullopt}}},
        {must(zarn::PacketServerUpdateAmmo{entity, vosk_data::AmmoIndex::Arrow, arrows}.write()),
         {sm::UpdateAmmo{entity, vosk_data::AmmoIndex::Arrow, arrows}}},
        {zarn::PacketServerUpdateItemLife{packed_potion_slot, 321}.write(),
         {sm::UpdateItemLife{packed_potion_slot, 321}}},
        {must(zarn::PacketServerUseItem{entity, {ItemType::Consumable, 3}, packed_potion_slot}.write()),
         {sm::UseInventoryItem{entity, {ItemType::Consumable, 3}, packed_potion_slot}}},
        {must(zarn::PacketServerUseItem{entity, {ItemType::Consumable, 3}, std::nullopt}.write()),
         {sm::UseItem{entity, {ItemType::Consumable, 3}}}},
        {must(Pickup{other, Pickup::PickedUpItem{packed_potion_slot, packed_potions}}.write()),
         {sm::PickupDropItem{other, packed_potion_slot, packed_potions}}},
        {must(Pickup{other, Money{30}}.write()), {sm::PickupDropMoney{other, Money{30}}}},
        {must(Pickup{other, PickupItemDropError::InventoryFull}.write()),
         {sm::PickupDropError{other, PickupItemDropError::InventoryFull}}},
    };
    expect_messages(rows);
}

TEST(GameClientPackets, bank_craft_store_and_repair_packets_become_their_messages) {
    using Bank = zarn::PacketServerBankOpen;
    using vosk_game_common::CraftInsertGemError;
    const zarn::IndexedItemList bank{{3, packed_potions}, {200, std::nullopt}};
    const std::vector<std::pair<std::uint8_t, std::optional<Item>>> bank_message{{3, packed_potions},
                                                                                 {200, std::nullopt}};
    const zarn::ItemSlotList gems{{packed_potion_slot, std::nullopt}};
    const Row rows[] = {
        {must(Bank{Bank::Open{}}.write()), {sm::BankOpen{}}},
        {must(Bank{Bank::SetItems{bank}}.write()), {sm::BankSetItems{bank_message}}},
        {must(Bank{Bank::UpdateItems{bank}}.write()), {sm::BankUpdateItems{bank_message}}},
        {must(zarn::PacketServerBankTransaction{packed_potion_slot, packed_potions, Money{9}, 4, packed_sword}.write()),
         {sm::BankTransaction{packed_potion_slot, packed_potions, Money{9}, 4, packed_sword}}},
        {must(zarn::PacketServerCraftItem{zarn::PacketServerCraftItem::InsertGem{gems}}.write()),
         {sm::CraftInsertGem{gems}}},
        {must(zarn::PacketServerCraftItem{CraftInsertGemError::SocketFull}.write()),
         {sm::CraftInsertGemError{CraftInsertGemError::SocketFull}}},
        {zarn::PacketServerNpcStoreTransactionError{vosk_game_common::NpcStoreTransactionError::PriceDifference}
             .write(),
         {sm::NpcStoreTransactionError{vosk_game_common::NpcStoreTransactionError::PriceDifference}}},
        {must(zarn::PacketServerRepairedItemUsingNpc{packed_potion_slot, packed_sword, Money{77}}.write()),
         {sm::RepairedItemUsingNpc{packed_potion_slot, packed_sword, Money{77}}}},
    };
    expect_messages(rows);
}

TEST(GameClientPackets, skill_packets_become_their_messages_and_skill_damage_carries_its_skill) {
    using Learn = zarn::PacketServerLearnSkillResult;
    using LevelUp = zarn::PacketServerLevelUpSkillResult;
    using vosk_game_common::LearnSkillError;
    using vosk_game_common::LevelUpSkillError;
    const vosk_game_common::SkillSlot slot{0, 4};
    const vosk_game_common::HotbarSlot hotbar{vosk_game_common::HotbarSlot::Skill{slot}};
    zarn::PacketServerApplySkillDamage skill_damage;
    skill_damage.entity_id = other;
    skill_damage.caster_entity_id = entity;
    skill_damage.caster_intelligence = 250;
    skill_damage.skill_id = SkillId(300);
    skill_damage.damage = {80, false, true};
    skill_damage.is_killed = true;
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

TEST(GameClientPackets, quest_results_answer_deletes_and_triggers_only) {
    using Type = zarn::QuestResultType;
    const vosk_data::QuestTriggerHash hash{0xCAFE};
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
    for (const auto type : {Type::AddSuccess, Type::AddFailed}) {
        const auto incoming = game_client::translate_packet(zarn::PacketServerQuestResult{type, 1, 2}.write());
        ASSERT_TRUE(incoming);
        EXPECT_TRUE(std::holds_alternative<protocol::NoMessage>(*incoming));
    }
}

TEST(GameClientPackets, chat_and_personal_store_packets_become_their_messages) {
    using vosk_game_common::PersonalStoreTransactionStatus;
    const std::vector<vosk_game_common::PersonalStoreItem> sell{{1, packed_potions, Money{40}}};
    const zarn::IndexedItemList store_update{{1, std::nullopt}};
    const zarn::ItemSlotList inventory{{packed_potion_slot, packed_potions}};
    const Row rows[] = {
        {zarn::PacketServerAnnounceChat{"GM", "Server restarts soon"}.write(),
         {sm::AnnounceChat{"GM", "Server restarts soon"}}},
        {zarn::PacketServerLocalChat{entity, "hello"}.write(), {sm::LocalChat{entity, "hello"}}},
        {zarn::PacketServerWhisper{"Ann", "psst"}.write(), {sm::Whisper{"Ann", "psst"}}},
        {zarn::PacketServerShoutChat{"Bob", "HEY"}.write(), {sm::ShoutChat{"Bob", "HEY"}}},
        {must(zarn::PacketServerOpenPersonalStore{entity, 3, "Bargains"}.write()),
         {sm::OpenPersonalStore{entity, 3, "Bargains"}}},
        {zarn::PacketServerClosePersonalStore{entity}.write(), {sm::ClosePersonalStore{entity}}},
        {must(zarn::PacketServerPersonalStoreItemList{sell, {}}.write()), {sm::PersonalStoreItemList{sell, {}}}},
        {must(zarn::PacketServerPersonalStoreTransactionResult{PersonalStoreTransactionStatus::BoughtFromStore, entity,
                                                               store_update}
                  .write()),
         {sm::PersonalStoreTransaction{PersonalStoreTransactionStatus::BoughtFromStore, entity, store_update}}},
        {must(zarn::PacketServerPersonalStoreTransactionUpdateMoneyAndInventory{Money{5}, inventory}.write()),
         {sm::PersonalStoreTransactionUpdateInventory{Money{5}, inventory}}},
    };
    expect_messages(rows);
}

TEST(GameClientPackets, party_packets_map_each_kind_to_its_message) {
    using PartyReply = zarn::PacketServerPartyReply;
    using Members = zarn::PacketServerPartyMembers;
    using vosk_game_common::PartyItemSharing;
    using vosk_game_common::PartyRejectInviteReason;
    using vosk_game_common::PartyXpSharing;
    vosk_game_common::PartyMemberInfoOnline owner;
    owner.character_id = 0x0B0B;
    owner.name = "Owner";
    owner.entity_id = entity;
    owner.health_points = {100};
    const std::vector<vosk_game_common::PartyMemberInfo> members{{owner}};
    const Row rows[] = {
        {zarn::PacketServerPartyRequest{zarn::PartyRequestKind::Create, entity}.write(), {sm::PartyCreate{entity}}},
        {zarn::PacketServerPartyRequest{zarn::PartyRequestKind::Invite, entity}.write(), {sm::PartyInvite{entity}}},
        {PartyReply{PartyReply::AcceptCreate{entity}}.write(), {sm::PartyAcceptCreate{entity}}},
        {PartyReply{PartyReply::AcceptInvite{entity}}.write(), {sm::PartyAcceptInvite{entity}}},
        {PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Busy, entity}}.write(),
         {sm::PartyRejectInvite{PartyRejectInviteReason::Busy, entity}}},
        {PartyReply{PartyReply::RejectInvite{PartyRejectInviteReason::Reject, entity}}.write(),
         {sm::PartyRejectInvite{PartyRejectInviteReason::Reject, entity}}},
        {PartyReply{PartyReply::Delete{}}.write(), {sm::PartyDelete{}}},
        {PartyReply{PartyReply::ChangeOwner{other}}.write(), {sm::PartyChangeOwner{other}}},
        {PartyReply{PartyReply::MemberKicked{0x0C0C}}.write(), {sm::PartyMemberKicked{0x0C0C}}},
        {PartyReply{PartyReply::MemberDisconnect{0x0D0D}}.write(), {sm::PartyMemberDisconnect{0x0D0D}}},
        {must(Members{
             Members::List{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel, 0x0B0B, members}}
                  .write()),
         {sm::PartyMemberList{PartyItemSharing::AcquisitionOrder, PartyXpSharing::DistributedByLevel, 0x0B0B,
                              members}}},
        {must(Members{Members::Leave{0x0C0C, 0x0B0B}}.write()), {sm::PartyMemberLeave{0x0C0C, 0x0B0B}}},
        {must(zarn::PacketServerPartyMemberRewardItem{entity, packed_potions}.write()),
         {sm::PartyMemberRewardItem{entity, packed_potions}}},
        {zarn::PacketServerPartyMemberUpdateInfo{owner}.write(), {sm::PartyMemberUpdateInfo{owner}}},
        {zarn::PacketServerPartyUpdateRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare}.write(),
         {sm::PartyUpdateRules{PartyItemSharing::AcquisitionOrder, PartyXpSharing::EqualShare}}},
    };
    expect_messages(rows);
}

TEST(GameClientPackets, clan_packets_map_each_kind_to_its_message) {
    using Clan = zarn::PacketServerClanCommand;
    using vosk_data::ClanMemberPosition;
    const vosk_game_common::ClanUniqueId id{77};
    const vosk_game_common::ClanMark mark{vosk_game_common::ClanMark::Premade{3, 5}};
    const vosk_game_common::ClanLevel level{2};
    const vosk_game_common::ClanPoints points{300};
    const std::vector<SkillId> skills{SkillId(101), SkillId(102)};
    vosk_game_common::ClanMemberInfo member;
    member.name = "Ann";
    member.position = ClanMemberPosition::Senior;
    member.channel_id = 1;
    member.level = {20};
    const Row rows[] = {
        {must(Clan{Clan::ClanInfo{id, mark, level, points, Money{1000}, "Wolves", "We howl", ClanMemberPosition::Master,
                                  points, skills}}
                  .write()),
         {sm::ClanInfo{id, mark, level, points, Money{1000}, "Wolves", "We howl", ClanMemberPosition::Master, points,
                       skills}}},
        {must(Clan{Clan::ClanUpdateInfo{id, mark, level, points, Money{5}, skills}}.write()),
         {sm::ClanUpdateInfo{id, mark, level, points, Money{5}, skills}}},
        {must(Clan{Clan::CharacterUpdateClan{entity, id, "Wolves", mark, level, ClanMemberPosition::Junior}}.write()),
         {sm::CharacterUpdateClan{entity, id, "Wolves", mark, level, ClanMemberPosition::Junior}}},
        {must(Clan{Clan::ClanMemberConnected{"Ann", 2}}.write()), {sm::ClanMemberConnected{"Ann", 2}}},
        {must(Clan{Clan::ClanMemberDisconnected{"Ann"}}.write()), {sm::ClanMemberDisconnected{"Ann"}}},
        {must(Clan{vosk_game_common::ClanCreateError::NameExists}.write()),
         {sm::ClanCreateError{vosk_game_common::ClanCreateError::NameExists}}},
        {must(Clan{Clan::ClanMemberList{{member}}}.write()), {sm::ClanMemberList{{member}}}},
    };
    expect_messages(rows);
}

TEST(GameClientPackets, commands_without_a_handler_are_unhandled_and_repair_by_item_is_only_logged) {
    for (const std::uint16_t command : {0x711, 0x70A, 0x701, 0x7e1, 0x7cc, 0x7ff, 0x100}) {
        EXPECT_TRUE(testing::is_unhandled(game_client::translate_packet(Packet::with_data(command, {1, 2}))))
            << command;
    }
    vosk_core::LogCapture logs;
    const auto repaired = game_client::translate_packet(Packet::with_data(0x7cb, {4, 0}));
    ASSERT_TRUE(repaired);
    EXPECT_TRUE(std::holds_alternative<protocol::NoMessage>(*repaired));
    EXPECT_EQ(logs.count("Unimplemented ServerPackets::RepairedItemUsingItem Packet { command: 7CB, data: [04, 00] }",
                         spdlog::level::info),
              1u);
}

TEST(GameClientPackets, a_packet_its_reader_refuses_is_an_error) {
    using vosk_network_common::PacketError;
    struct Bad {
        std::string name;
        Packet packet;
        PacketError error;
    };
    const Bad cases[] = {
        {"NPC spawn for entity 0", Packet::with_data(0x791, std::vector<std::uint8_t>(60, 0)),
         PacketError::InvalidPacket},
        {"party member list with count 0", Packet::with_data(0x7d2, {0, 0}), PacketError::InvalidPacket},
        {"connection reply result 5", Packet::with_data(0x70c, {5, 0, 0, 0, 0, 0, 0, 0, 0}),
         PacketError::InvalidPacket},
        {"monster spawn cut short", Packet::with_data(0x792, {1, 0, 2}), PacketError::UnexpectedEof},
        {"empty join zone", Packet::with_data(0x753, {}), PacketError::UnexpectedEof},
    };
    for (const auto& c : cases) {
        const auto incoming = game_client::translate_packet(c.packet);
        ASSERT_FALSE(incoming) << c.name;
        EXPECT_EQ(incoming.error(), c.error) << c.name;
    }
}

} // namespace
} // namespace vosk_client
