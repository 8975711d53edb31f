/*
 * Holds the whole state of a one-player game and turns client packets into server packets plus a
 * log line. `handle` picks a method by command; those methods change the position, inventory,
 * monsters, drops and current fight at once, while the client is still playing out the walk. An
 * attack lands no blow itself: it only books the fight, and `tick` must be called repeatedly for
 * blows, kills and returning monsters to happen. A kill leaves a drop that a later pick-up moves
 * into the inventory. Times come in as `now`, so a caller can run the rules on made-up times.
 */
#include "testing/servers/local_game.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_testing_servers {

namespace zarn = vosk_network_zarn;
namespace gc = vosk_game_common;
using vosk_network_common::Packet;

namespace {

// The player's fixed id. The NPCs sent by `join_zone` use 2 and 3, the first monsters 10 to 12,
// and ids from `next_entity_` start at 100, so the ranges must stay apart.
constexpr std::size_t player_entity = 1;
constexpr std::uint32_t player_team = 2;
constexpr std::uint32_t monster_team = 100;
// Sent by both `connect` and `join_zone`. No rule changes the player's health or mana, so
// constants are enough and the two packets agree.
constexpr std::int32_t player_hp = 300;
constexpr std::int32_t player_mp = 120;
constexpr std::uint16_t potion_number = 1;
constexpr std::uint16_t drop_potion_number = 2;
// Counted from the end of the estimated walk, not from the attack packet; see `attack`.
constexpr auto first_blow_delay = std::chrono::milliseconds(600);
constexpr auto blow_interval = std::chrono::milliseconds(1100);
constexpr auto respawn_delay = std::chrono::seconds(12);
// Game units (centimetres) the player runs per second, to time the first blow after the walk.
constexpr float run_speed = 450.0f;
// How far beyond the end of a walk a monster comes to meet the player, at most.
constexpr float meeting_reach = 1500.0f;
// How far from a fallen monster its drop lands, towards where the player came from.
constexpr float drop_offset = 60.0f;

// The rules only write records that fit their wire fields.
Packet rule_packet(vosk_core::Result<Packet> packet) {
    // Unwraps without handling a failure, so a new caller must be sure its record can be written.
    // Records whose `write` returns a plain `Packet` don't need this helper.
    return std::move(packet).value();
}

gc::ClientEntityId id(std::size_t entity) {
    return gc::ClientEntityId{entity};
}

float distance(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

// Fits a distance into the 16-bit wire field: the clamp comes before the cast because converting
// an out-of-range float is undefined. The fraction is dropped, so 949.7 becomes 949, and 70000
// becomes 65535.
std::uint16_t wire_distance(float d) {
    return static_cast<std::uint16_t>(std::clamp(d, 0.0f, 65535.0f));
}

gc::Item potion(std::uint16_t number, std::uint32_t quantity) {
    return gc::Item{gc::StackableItem{{vosk_data::ItemType::Consumable, number}, quantity}};
}

// Text for the request log only, as page name and index. Slots of other kinds, such as equipment,
// share one general text.
std::string slot_text(const gc::ItemSlot& slot) {
    if (const auto* inventory = std::get_if<gc::ItemSlot::Inventory>(&slot.value)) {
        return fmt::format("{}/{}", gc::inventory_page_type_names[static_cast<std::size_t>(inventory->page_type)],
                           inventory->index);
    }
    return "a slot outside the inventory";
}

} // namespace

// The player starts at the zone's start with five potions and 1000 money. The potions go in first,
// into an empty inventory, and `connect` puts slot 0 of the consumables page on the hotbar for
// them.
LocalGame::LocalGame(LocalCharacter character) : character_(std::move(character)), player_{start_x, start_y} {
    (void)inventory_.try_add_item(potion(potion_number, 5));
    inventory_.money = gc::Money{1000};
    // Two monsters on each side of the start and one further off; NPC numbers 2, 4 and 6 are the
    // generated data's monsters.
    const std::pair<std::uint16_t, Point> spawns[] = {
        {2, {start_x + 900.0f, start_y + 700.0f}},
        {4, {start_x - 1000.0f, start_y + 800.0f}},
        {6, {start_x + 600.0f, start_y - 1200.0f}},
    };
    // Ids 10, 11 and 12. Each monster gets its spawn point as both `home` and `at`: `at` moves
    // when it comes to the player, while `home` is kept for its return.
    std::size_t entity = 10;
    for (const auto& [npc, at] : spawns) {
        monsters_[entity++] = Monster{npc, at, at, 120, 120, true, false, false, std::nullopt};
    }
}

// A command without a rule still yields a log line, with no packets, so the session goes on. Only
// `attack` needs the time, because it books a blow for later.
LocalAnswer LocalGame::handle(const Packet& packet, Clock::time_point now) {
    switch (packet.command) {
    case zarn::game_client_packets::PacketClientConnectRequest::command:
        return connect();
    case zarn::PacketClientJoinZone::command:
        return join_zone();
    case zarn::PacketClientMove::command:
        return move(packet);
    case zarn::PacketClientAttack::command:
        return attack(packet, now);
    case zarn::PacketClientPickupItemDrop::command:
        return pickup(packet);
    case zarn::PacketClientChat::command:
        return chat(packet);
    case zarn::PacketClientUseItem::command:
        return use_item(packet);
    case zarn::PacketClientNpcStoreTransaction::command:
        return store(packet);
    case zarn::PacketClientQuestRequest::command:
        return quest(packet);
    case zarn::PacketClientLogoutRequest::command:
        return logout();
    default:
        return {fmt::format("unanswered [{:03X}]", packet.command), {}};
    }
}

// Answers the connection with the reply, then the character, its inventory and its empty quest
// data, in that order. The inventory is sent as it stands now, so it must already hold the
// starting items.
LocalAnswer LocalGame::connect() {
    LocalAnswer answer{fmt::format("connect as {}", character_.name), {}};
    answer.packets.push_back(zarn::game_server_packets::PacketConnectionReply{0, packet_sequence_id, 0}.write());

    zarn::PacketServerSelectCharacter data;
    data.character_info.name = character_.name;
    data.character_info.job = character_.job;
    data.character_info.gender = character_.gender;
    data.position = {player_.x, player_.y, 0.0f};
    data.level = {character_.level};
    data.basic_stats = {20, 20, 15, 15, 10, 10};
    data.health_points = {player_hp};
    data.mana_points = {player_mp};
    data.stamina = {5000};
    // The basic actions (sit, pick up, jump) on the first page; pick up on F1, the potion on F2.
    gc::SkillPage basic(0, zarn::skill_page_slot_count);
    // Slots 0, 1 and 2 get skill ids 1, 2 and 3. The hotbar below names a skill by page and slot,
    // so its {0, 1} is slot 1 of page 0, which holds skill 2, the pick-up.
    for (std::size_t n = 0; n < 3; ++n) {
        basic.skills[n] = vosk_data::SkillId(static_cast<std::uint16_t>(n + 1));
    }
    data.skill_list.pages.push_back(std::move(basic));
    // Starts at 1 because the basic page was added as page 0; the remaining pages go out empty to
    // fill the list to its full page count.
    for (std::size_t page = 1; page < zarn::character_skill_page_count; ++page) {
        data.skill_list.pages.emplace_back(page, zarn::skill_page_slot_count);
    }
    data.hotbar.pages[0][0] = gc::HotbarSlot{gc::HotbarSlot::Skill{{0, 1}}};
    data.hotbar.pages[0][1] = gc::HotbarSlot{
        gc::HotbarSlot::Inventory{gc::ItemSlot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 0}}}};
    answer.packets.push_back(rule_packet(data.write()));

    zarn::PacketServerCharacterInventory items;
    items.inventory = inventory_;
    answer.packets.push_back(rule_packet(items.write()));
    answer.packets.push_back(rule_packet(zarn::PacketServerCharacterQuestData{}.write()));
    return answer;
}

// Uses the monster's present place and health, so a wounded monster or one that has walked appears
// as it is now. The id must be in `monsters_`, otherwise `at` throws.
Packet LocalGame::spawn_monster(std::size_t entity) const {
    const Monster& m = monsters_.at(entity);
    zarn::PacketServerSpawnEntityMonster spawn;
    spawn.entity_id = id(entity);
    spawn.npc = {vosk_data::NpcId(m.npc_id), 0};
    spawn.position = {m.at.x, m.at.y, 0.0f};
    spawn.team = {monster_team};
    spawn.health = {m.hp};
    return spawn.write();
}

// Describes the zone from the current state: the player, the two fixed NPCs, the living monsters
// and the drops still lying there. Experience already earned is included through `xp_`.
LocalAnswer LocalGame::join_zone() {
    LocalAnswer answer{"join zone", {}};
    zarn::PacketServerJoinZone zone;
    zone.entity_id = id(player_entity);
    zone.experience_points = {xp_};
    zone.team = {player_team};
    zone.health_points = {player_hp};
    zone.mana_points = {player_mp};
    zone.world_ticks = vosk_data::WorldTicks(5000);
    answer.packets.push_back(rule_packet(zone.write()));

    // NPC 1 talks (its conversation is the zone's first event); NPC 3 keeps a store.
    const std::tuple<std::size_t, std::uint16_t, std::uint16_t, Point> npcs[] = {
        {2, 1, 1, {start_x - 500.0f, start_y - 400.0f}},
        {3, 3, 2, {start_x + 300.0f, start_y - 600.0f}},
    };
    // The tuple holds the entity id, the NPC number, the quest index and the position. The NPCs
    // are on the player's team, unlike the monsters, and are not kept in any map, so an attack on
    // one finds no monster.
    for (const auto& [entity, npc_id, quest_index, at] : npcs) {
        zarn::PacketServerSpawnEntityNpc npc;
        npc.entity_id = id(entity);
        npc.npc = {vosk_data::NpcId(npc_id), quest_index};
        npc.direction = 180.0f;
        npc.position = {at.x, at.y, 0.0f};
        npc.team = {player_team};
        npc.health = {100};
        answer.packets.push_back(npc.write());
    }
    for (const auto& [entity, monster] : monsters_) {
        // Fallen monsters stay in the map until their respawn time, so they must be left out here;
        // `tick` announces them later under a new id.
        if (monster.alive) {
            answer.packets.push_back(spawn_monster(entity));
        }
    }
    for (const auto& [entity, drop] : drops_) {
        zarn::PacketServerSpawnEntityItemDrop spawn;
        spawn.entity_id = id(entity);
        spawn.dropped_item = gc::DroppedItem{drop.item};
        spawn.position = {drop.at.x, drop.at.y, 0.0f};
        answer.packets.push_back(rule_packet(spawn.write()));
    }
    return answer;
}

// Sends one monster to a point on the line of the walk, past its end. Steps under 100 units bring
// none, which also keeps the division by `walked` below away from zero.
void LocalGame::meet_player(Point from, Point to, LocalAnswer& answer) {
    const float walked = distance(from.x, from.y, to.x, to.y);
    if (walked < 100.0f) {
        return;
    }
    std::optional<std::size_t> nearest;
    float best = 0.0f;
    for (const auto& [entity, monster] : monsters_) {
        const float d = distance(monster.at.x, monster.at.y, to.x, to.y);
        // Nearest is measured to the end of the walk. A monster that has come once is passed over
        // until it falls and returns as a new entity. On equal distances the lower id wins, since
        // the map is ordered and the comparison is strict.
        if (monster.alive && !monster.engaged && !monster.came && (!nearest || d < best)) {
            nearest = entity;
            best = d;
        }
    }
    if (!nearest) {
        return;
    }
    // The share of the walk to add beyond its end. A walk of 600 gives 1, so the meeting point
    // lies 600 further on; a walk of 3000 gives 0.5, so it lies 1500 further on.
    const float reach = std::min(walked, meeting_reach) / walked;
    Monster& m = monsters_[*nearest];
    m.came = true;
    const Point meet{to.x + (to.x - from.x) * reach, to.y + (to.y - from.y) * reach};
    answer.packets.push_back(zarn::PacketServerMoveEntity{id(*nearest), std::nullopt,
                                                          wire_distance(distance(m.at.x, m.at.y, meet.x, meet.y)),
                                                          meet.x, meet.y, 0, gc::MoveMode::Run}
                                 .write());
    // Only after the packet is built, because the distance in it is measured from the old place.
    // From here on the monster counts as already standing at the meeting point.
    m.at = meet;
    answer.request += fmt::format("; monster {} comes to ({:.0f}, {:.0f})", *nearest, meet.x, meet.y);
}

// Confirms the walk and takes its end as the player's position at once. Moving ends a fight, and
// only a walk without a target entity can bring a monster. A packet that does not read changes
// nothing.
LocalAnswer LocalGame::move(const Packet& packet) {
    const auto request = zarn::PacketClientMove::read(packet);
    if (!request) {
        return {"move (unreadable)", {}};
    }
    LocalAnswer answer{fmt::format("move to ({:.0f}, {:.0f})", request->x, request->y), {}};
    if (request->target_entity_id) {
        answer.request += fmt::format(" towards entity {}", request->target_entity_id->value);
    }
    const Point from = player_;
    const Point to{request->x, request->y};
    answer.packets.push_back(zarn::PacketServerMoveEntity{id(player_entity), request->target_entity_id,
                                                          wire_distance(distance(from.x, from.y, to.x, to.y)), to.x,
                                                          to.y, request->z, std::nullopt}
                                 .write());
    player_ = to;
    // Must come before `meet_player`, which skips engaged monsters: the one just left may then be
    // chosen if it has not come yet. It keeps the health it lost, while the blow count starts over
    // in the next fight.
    if (fight_) {
        monsters_[fight_->monster].engaged = false;
        fight_.reset();
        answer.request += "; the fight is left";
    }
    if (!request->target_entity_id) {
        meet_player(from, to, answer);
    }
    return answer;
}

// Starts or restarts a fight with a living monster and tells the client to approach it. Damage
// comes later, from `blow`. A missing or fallen target is logged without any packet and leaves a
// running fight as it was.
LocalAnswer LocalGame::attack(const Packet& packet, Clock::time_point now) {
    const auto request = zarn::PacketClientAttack::read(packet);
    if (!request) {
        return {"attack (unreadable)", {}};
    }
    const std::size_t target = request->target_entity_id.value;
    LocalAnswer answer{fmt::format("attack entity {}", target), {}};
    const auto found = monsters_.find(target);
    if (found == monsters_.end() || !found->second.alive) {
        answer.request += " (no living monster there)";
        return answer;
    }
    // Only one fight runs at a time, so the former target is released before the new one takes its
    // place. `fight_` names a living monster, because a kill clears it, so this lookup does not
    // add an entry.
    if (fight_ && fight_->monster != target) {
        monsters_[fight_->monster].engaged = false;
    }
    Monster& m = found->second;
    m.engaged = true;
    const float d = distance(player_.x, player_.y, m.at.x, m.at.y);
    answer.packets.push_back(
        zarn::PacketServerAttackEntity{id(player_entity), id(target), wire_distance(d), m.at.x, m.at.y, 0}.write());
    // Estimated walking time in milliseconds. At 900 units it is 900 / 450 * 1000 = 2000, so the
    // first blow is due 2600 ms after `now`.
    const auto walk = std::chrono::milliseconds(static_cast<int>(d / run_speed * 1000.0f));
    // Keeps the position from before the approach, so it must be stored before `player_` moves to
    // the monster. `blow` uses it to choose the side on which the drop lands.
    fight_ = Fight{target, now + walk + first_blow_delay, 0, player_};
    player_ = m.at;
    return answer;
}

// Lands one blow of the current fight, so `fight_` must be set; `tick` checks that. A killing blow
// also books the return, pays experience, leaves a drop and ends the fight.
LocalAnswer LocalGame::blow(Clock::time_point now) {
    Fight& fight = *fight_;
    Monster& m = monsters_[fight.monster];
    ++fight.blows;
    // Varies between 30 and 42 in a fixed pattern without randomness. The first four blows do 37,
    // 31, 38 and 32, so a fresh monster goes from 120 to 83, 52, 14 and 0 and falls on the fourth.
    const std::int32_t amount = 30 + static_cast<std::int32_t>((fight.blows * 7) % 13);
    // Every fourth blow is flagged critical for the client; the flag does not change the amount.
    const bool critical = fight.blows % 4 == 0;
    m.hp = std::max(0, m.hp - amount);
    const bool killed = m.hp == 0;
    LocalAnswer answer{fmt::format("hit entity {} for {}{}", fight.monster, amount, killed ? ", killed" : ""), {}};
    answer.packets.push_back(
        zarn::PacketServerDamageEntity{id(player_entity), id(fight.monster),
                                       gc::Damage{static_cast<std::uint32_t>(amount), critical, true}, killed, false}
            .write());
    if (!killed) {
        // Counted from the actual time of this blow, not from when it was due, so a late tick
        // delays the following blows instead of bunching them up.
        fight.next_blow = now + blow_interval;
        return answer;
    }
    m.alive = false;
    m.engaged = false;
    m.respawn_at = now + respawn_delay;
    // Grows with the NPC number: 35 for number 2, 45 for 4 and 55 for 6.
    const std::uint64_t reward = 25 + 5 * m.npc_id;
    xp_ += reward;
    answer.packets.push_back(rule_packet(
        zarn::PacketServerUpdateXpStamina{xp_, 5000, std::optional<gc::ClientEntityId>(id(fight.monster))}.write()));
    const std::size_t drop = next_entity_++;
    // The drop falls on the player's side of the monster, within the reach of a pick-up from where
    // the player fought, so that picking it up needs no walk around the fallen monster.
    const float away = distance(fight.player_from.x, fight.player_from.y, m.at.x, m.at.y);
    // The part of the way back to the player's starting point that makes 60 units: from 600 away
    // it is 0.1. At 1 unit or less the drop lies on the monster's own spot, which avoids dividing
    // by zero.
    const float toward = away > 1.0f ? drop_offset / away : 0.0f;
    drops_[drop] =
        Drop{{m.at.x + (fight.player_from.x - m.at.x) * toward, m.at.y + (fight.player_from.y - m.at.y) * toward},
             potion(drop_potion_number, 1)};
    zarn::PacketServerSpawnEntityItemDrop spawn;
    spawn.entity_id = id(drop);
    spawn.dropped_item = gc::DroppedItem{drops_[drop].item};
    spawn.position = {drops_[drop].at.x, drops_[drop].at.y, 0.0f};
    spawn.owner_entity_id = id(player_entity);
    spawn.remaining_time = std::chrono::seconds(60);
    answer.packets.push_back(rule_packet(spawn.write()));
    answer.request += fmt::format("; {} experience (now {}); drop {} appears", reward, xp_, drop);
    // Last, because `fight` refers into `fight_` and its monster id and starting point are still
    // used above.
    fight_.reset();
    return answer;
}

// Lands at most one blow per call, however late the call is, then brings back the monsters whose
// time has come. A monster killed in this call has its return set in the future, so it stays down
// for now.
std::vector<LocalAnswer> LocalGame::tick(Clock::time_point now) {
    std::vector<LocalAnswer> events;
    if (fight_ && now >= fight_->next_blow) {
        events.push_back(blow(now));
    }
    // A monster comes back as a new entity: its old id may still name the fallen one on the client.
    std::vector<std::size_t> back;
    for (const auto& [entity, monster] : monsters_) {
        if (!monster.alive && monster.respawn_at && now >= *monster.respawn_at) {
            back.push_back(entity);
        }
    }
    // Done in a second pass, because erasing and adding entries while walking the map above would
    // disturb that loop.
    for (const std::size_t old : back) {
        // A copy, since the entry is erased on the next line. The new monster stands at `home`
        // with full health and has not come to the player yet, so a later walk can bring it again.
        const Monster fallen = monsters_.at(old);
        monsters_.erase(old);
        const std::size_t entity = next_entity_++;
        monsters_[entity] = Monster{fallen.npc_id, fallen.home, fallen.home, fallen.max_hp, fallen.max_hp,
                                    true,          false,       false,       std::nullopt};
        events.push_back({fmt::format("monster {} comes back as entity {}", old, entity), {spawn_monster(entity)}});
    }
    return events;
}

// Moves a drop into the inventory. Both failures are answered with an error result; with a full
// inventory the drop stays in `drops_`, so the player can try again.
LocalAnswer LocalGame::pickup(const Packet& packet) {
    const auto request = zarn::PacketClientPickupItemDrop::read(packet);
    if (!request) {
        return {"pick up (unreadable)", {}};
    }
    const std::size_t target = request->target_entity_id.value;
    LocalAnswer answer{fmt::format("pick up entity {}", target), {}};
    zarn::PacketServerPickupItemDropResult result;
    result.drop_entity_id = id(target);
    const auto found = drops_.find(target);
    if (found == drops_.end()) {
        result.result = gc::PickupItemDropError::NotExist;
        answer.request += " (nothing there)";
        answer.packets.push_back(rule_packet(result.write()));
        return answer;
    }
    auto added = inventory_.try_add_item(found->second.item);
    if (!added) {
        result.result = gc::PickupItemDropError::InventoryFull;
        answer.request += " (inventory full)";
        answer.packets.push_back(rule_packet(result.write()));
        return answer;
    }
    result.result = zarn::PacketServerPickupItemDropResult::PickedUpItem{added->first, added->second.get()};
    answer.request += fmt::format(" into {}", slot_text(added->first));
    // Removed only after the item was added, so a refused item is not lost. The client gets the
    // result first and then the removal of the entity from the ground.
    drops_.erase(found);
    answer.packets.push_back(rule_packet(result.write()));
    answer.packets.push_back(zarn::PacketServerRemoveEntities{{id(target)}}.write());
    return answer;
}

LocalAnswer LocalGame::chat(const Packet& packet) {
    const auto request = zarn::PacketClientChat::read(packet);
    if (!request) {
        return {"chat (unreadable)", {}};
    }
    // The text goes back to the player as local chat under the player's own id. The `?` format
    // quotes and escapes it, so a line break in the text cannot split the log line.
    return {fmt::format("chat {:?}", request->text),
            {zarn::PacketServerLocalChat{id(player_entity), request->text}.write()}};
}

// Uses up one item of a stack and reports the slot's new content. Any stackable item counts as
// usable, whatever its type; an empty slot or another kind of item gets only a log line.
LocalAnswer LocalGame::use_item(const Packet& packet) {
    const auto request = zarn::PacketClientUseItem::read(packet);
    if (!request) {
        return {"use item (unreadable)", {}};
    }
    LocalAnswer answer{fmt::format("use item in {}", slot_text(request->item_slot)), {}};
    std::optional<gc::Item>* slot = inventory_.slot_at(request->item_slot);
    if (slot == nullptr || !*slot || !std::holds_alternative<gc::StackableItem>((*slot)->value)) {
        answer.request += " (nothing usable there)";
        return answer;
    }
    // Copied before the quantity is taken, because using the last one may leave the slot empty.
    // The inventory update below reads `*slot` after the taking, so it carries what is left.
    const vosk_data::ItemReference item = std::get<gc::StackableItem>((*slot)->value).item;
    (void)inventory_.try_take_quantity(request->item_slot, 1);
    answer.packets.push_back(
        rule_packet(zarn::PacketServerUseItem{id(player_entity), item, request->item_slot}.write()));
    answer.packets.push_back(
        rule_packet(zarn::PacketServerUpdateInventory{{{request->item_slot, *slot}}, std::nullopt}.write()));
    return answer;
}

// Checks the whole purchase, then sells, then buys, and answers with the changed slots and the new
// money. Buying 3 and selling 2 with 1000 in hand costs 30 and pays 10, leaving 980.
LocalAnswer LocalGame::store(const Packet& packet) {
    const auto request = zarn::PacketClientNpcStoreTransaction::read(packet);
    if (!request) {
        return {"store (unreadable)", {}};
    }
    LocalAnswer answer{fmt::format("store of entity {}: buy {}, sell {}", request->npc_entity_id.value,
                                   request->buy_items.size(), request->sell_items.size()),
                       {}};
    // The server does not read the store tables: every buy is a potion of the item number after
    // the list index, at 10 each; every sale pays 5 each.
    constexpr std::int64_t buy_price = 10;
    constexpr std::int64_t sell_price = 5;
    std::int64_t cost = 0;
    for (const auto& buy : request->buy_items) {
        cost += buy_price * buy.quantity;
    }
    // Compared with the money before any sale, so the proceeds of this transaction cannot pay for
    // its purchases. Nothing has changed yet when the error is returned.
    if (cost > inventory_.money.value) {
        answer.request += " (not enough money)";
        answer.packets.push_back(
            zarn::PacketServerNpcStoreTransactionError{gc::NpcStoreTransactionError::NotEnoughMoney}.write());
        return answer;
    }
    zarn::ItemSlotList changed;
    // Sales come first, so slots they empty are free for the purchases. A sale that cannot be
    // taken from its slot is skipped without pay.
    for (const auto& sell : request->sell_items) {
        if (inventory_.try_take_quantity(sell.item_slot, sell.quantity)) {
            inventory_.money.value += sell_price * sell.quantity;
            changed.emplace_back(sell.item_slot, *inventory_.slot_at(sell.item_slot));
        }
    }
    for (const auto& buy : request->buy_items) {
        // List index 0 gives item number 1. Money is taken only for what was added, so a purchase
        // that does not fit costs nothing and does not appear among the changes.
        auto added = inventory_.try_add_item(potion(static_cast<std::uint16_t>(buy.item_index + 1), buy.quantity));
        if (added) {
            inventory_.money.value -= buy_price * buy.quantity;
            changed.emplace_back(added->first, added->second.get());
        }
    }
    answer.packets.push_back(rule_packet(zarn::PacketServerUpdateInventory{changed, inventory_.money}.write()));
    return answer;
}

// Reports success for whatever the client asks and echoes its slot and quest id; no quest state is
// kept. Any request type other than the trigger is answered as a deletion.
LocalAnswer LocalGame::quest(const Packet& packet) {
    const auto request = zarn::PacketClientQuestRequest::read(packet);
    if (!request) {
        return {"quest (unreadable)", {}};
    }
    const bool trigger = request->request_type == zarn::PacketClientQuestRequestType::DoTrigger;
    return {fmt::format("quest {} {:08X}", trigger ? "trigger" : "delete", request->quest_id),
            {zarn::PacketServerQuestResult{trigger ? zarn::QuestResultType::TriggerSuccess
                                                   : zarn::QuestResultType::DeleteSuccess,
                                           request->quest_slot, request->quest_id}
                 .write()}};
}

// Only answers the request. The position, inventory and any running fight stay as they are, so
// ending the session is up to the caller.
LocalAnswer LocalGame::logout() {
    return {"logout", {rule_packet(zarn::PacketServerLogoutResult{}.write())}};
}

} // namespace vosk_testing_servers
