/*
 * Feeds PlayerCommandEvents to player_command_system and compares the client messages and chat
 * lines that come out. PlayerWorld sets up one player with fixed skills and items; run() sends
 * events, steps a single frame and returns the messages, after which chat() gives the lines shown
 * to the user. Skill numbers, item numbers and slots are shared by the game data, the player's
 * inventory and the expected messages, so they have to change together. The last test needs no app
 * and calls skill_target_filter_accepts directly on a table of casters and targets.
 */
#include "src/systems/commands/player_command_system.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "src/systems/commands/skill_target_filter.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_client {
namespace {

namespace msg = vosk_game_common::client_message;
using vosk_game_common::ClientMessage;
using vosk_game_common::ItemSlot;
using vosk_game_common::SkillSlot;
using Event = PlayerCommandEvent;
using testing::Collected;

// Hostile to testing::player_team. Team 1, used further down, is the neutral case: neither an ally
// nor open to attack.
constexpr std::uint32_t monster_team = 100;

// Skill slots of page 0, each holding the skill of the same number.
enum SkillNumber : std::uint16_t {
    plain = 5, // own cooldown, a basic action without a command
    passive = 10,
    self_bound = 11,
    monster_only = 12,
    self_only = 13,
    sit_skill = 14,
    pickup = 15,
    emote_skill = 16,
    party_invite = 17,
};

ItemSlot inventory(vosk_game_common::InventoryPageType page, std::size_t index) {
    return ItemSlot{ItemSlot::Inventory{page, index}};
}
// These slots must agree with what PlayerWorld puts into the inventory: an item that casts
// monster_only, a potion, a weapon and a stack of 20.
const ItemSlot skill_item_slot = inventory(vosk_game_common::InventoryPageType::Consumables, 0);
const ItemSlot potion_slot = inventory(vosk_game_common::InventoryPageType::Consumables, 1);
const ItemSlot sword_slot = inventory(vosk_game_common::InventoryPageType::Equipment, 0);
const ItemSlot bullets_slot = inventory(vosk_game_common::InventoryPageType::Materials, 0);

// The enum value of K doubles as the index into tables.items, so the order of the lists there must
// follow ItemType. The list only grows, which keeps the sample records, while a record already at
// this number is replaced by an empty one. Set the fields through the returned reference straight
// away, because a later call for the same type may resize the list.
template <vosk_data::ItemType K>
auto& add_item(vosk_testing_game::SyntheticGameData& tables, std::size_t number, std::uint8_t item_class) {
    auto& list = std::get<static_cast<std::size_t>(K)>(tables.items);
    list.resize(std::max(list.size(), number + 1));
    auto& record = list[number].emplace();
    record.item_data.id = vosk_data::ItemReference{K, number};
    record.item_data.class_ = static_cast<vosk_data::ItemClass>(item_class);
    return record;
}

vosk_game_common::Item stack(vosk_data::ItemType type, std::size_t number, std::uint32_t quantity) {
    return vosk_game_common::Item{vosk_game_common::StackableItem{{type, number}, quantity}};
}

// Extends the sample tables with one skill for each way the system can react, and with the items
// the player carries. Skills and items have to be added before build(); the decoder and the status
// effects are set on the finished GameData.
GameData player_game_data() {
    auto tables = vosk_testing_game::sample_tables();
    using vosk_data::SkillType;
    const auto add = [&](std::uint16_t id, SkillType type, vosk_data::SkillTargetFilter filter) -> auto& {
        auto& skill = tables.add_skill(id);
        skill.skill_type = type;
        skill.target_filter = filter;
        return skill;
    };
    add(passive, SkillType::Passive, {});
    add(self_bound, SkillType::SelfBound, {});
    add(monster_only, SkillType::TargetBound, vosk_data::SkillTargetFilter::Monster);
    add(self_only, SkillType::TargetBound, vosk_data::SkillTargetFilter::SelfOnly);
    add(sit_skill, SkillType::BasicAction, {}).basic_command = vosk_data::SkillBasicCommand::Sit;
    add(pickup, SkillType::BasicAction, {}).basic_command = vosk_data::SkillBasicCommand::PickupItem;
    add(emote_skill, SkillType::Emote, {}).action_motion_id = vosk_data::MotionId(7);
    add(party_invite, SkillType::BasicAction, {}).basic_command = vosk_data::SkillBasicCommand::PartyInvite;
    add_item<vosk_data::ItemType::Consumable>(tables, 1, 44).value_20 = monster_only; // casts a target skill
    // The effect id here must match the key in effects below. Together they make this item an
    // IncreaseHp potion, and using it twice in one frame gets "Waiting..." the second time.
    add_item<vosk_data::ItemType::Consumable>(tables, 2, 40).apply_status_effect =
        std::pair(vosk_data::StatusEffectId(1), 50);
    add_item<vosk_data::ItemType::Material>(tables, 3, 64);
    GameData data = tables.build();
    data.data_decoder = vosk_data_zarn::get_data_decoder();
    std::unordered_map<std::uint16_t, vosk_data::StatusEffectData> effects;
    effects[1].status_effect_type = vosk_data::StatusEffectType::IncreaseHp;
    data.status_effect_database =
        std::make_shared<vosk_data::StatusEffectDatabase>(std::move(effects), vosk_data::StatusEffectId(1), nullptr);
    return data;
}

// One player in an app that runs player_command_system alone. Without a connection, sent stays
// empty and run() returns no messages, so an offline test has to look at the components instead.
struct PlayerWorld {
    explicit PlayerWorld(bool connected = true) {
        app.add_event<PlayerCommandEvent>();
        testing::add_collector<ChatboxEvent>(app);
        app.insert_resource(player_game_data());
        app.init_resource<SelectedTarget>();
        app.add_systems(engine::Update, engine::system<&player_command_system>());
        if (connected) {
            sent.emplace(app);
        }
        vosk_game_common::SkillList skills;
        // Twenty slots are enough for the highest skill number, 17. A skill sits in the slot of
        // its own number, so use_skill(id) can serve as both slot and skill.
        skills.pages.emplace_back(0, 20);
        for (std::uint16_t id :
             {plain, passive, self_bound, monster_only, self_only, sit_skill, pickup, emote_skill, party_invite}) {
            skills.pages[0].skills[id] = vosk_data::SkillId(id);
        }
        vosk_game_common::Inventory items;
        items.consumables.slots[0] = stack(vosk_data::ItemType::Consumable, 1, 5);
        items.consumables.slots[1] = stack(vosk_data::ItemType::Consumable, 2, 3);
        items.materials.slots[0] = stack(vosk_data::ItemType::Material, 3, 20);
        items.equipment.slots[0] =
            vosk_game_common::Item{vosk_game_common::EquipmentItem{{vosk_data::ItemType::Weapon, 1}}};
        items.money.value = 1000;
        // Client entity id 1 is what a message carries when a skill falls back to the player as
        // its target. There is no PartyInfo on the player, which matters for the party invite.
        player = app.world().spawn(PlayerCharacter{}, std::move(skills), vosk_game_common::Team{testing::player_team},
                                   vosk_game_common::Hotbar{}, std::move(items), Position{{0, 0, 0}}, Cooldowns{},
                                   ClientEntity{ClientEntityId{1}, ClientEntityType::Character}, Command{});
    }

    engine::Entity spawn(ClientEntityType kind, std::uint32_t team, std::size_t id, engine::Vec3 at = {}) {
        return app.world().spawn(ClientEntity{ClientEntityId{id}, kind}, vosk_game_common::Team{team}, Position{at},
                                 Command{});
    }
    void select(engine::Entity e) { app.world().resource_mut<SelectedTarget>()->selected_entity = e; }

    // Sends the events in one frame; returns the messages sent.
    std::vector<ClientMessage> run(std::initializer_list<Event> events) {
        for (const Event& e : events) {
            app.world().resource_mut<engine::Events<PlayerCommandEvent>>()->send(e);
        }
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. All
        // events are queued before the step, so the system meets them in the same frame and in the
        // order given.
        EXPECT_TRUE(app.step(1.0 / 60.0));
        return sent ? sent->take() : std::vector<ClientMessage>{};
    }
    std::vector<std::string> chat() {
        std::vector<std::string> lines;
        for (const ChatboxEvent& e : app.world().resource<Collected<ChatboxEvent>>()->events) {
            // std::get throws if the line is of another kind, so anything other than a System chat
            // line fails the test.
            lines.push_back(std::get<ChatboxEvent::System>(e.value).text);
        }
        return lines;
    }

    engine::TestApp app;
    std::optional<testing::SentMessages> sent;
    engine::Entity player;
};

Event use_skill(std::uint16_t id) {
    return Event{Event::UseSkill{SkillSlot{0, id}}};
}

TEST(PlayerCommand, turns_scripted_events_into_requests_and_chat_lines) {
    const auto target_skill = [](std::uint16_t skill, std::size_t id) {
        return ClientMessage{msg::CastSkillTargetEntity{SkillSlot{0, skill}, ClientEntityId{id}}};
    };
    // The rows are brace-initialised aggregates, which keeps the arrays behind the
    // initializer_lists alive as long as cases. Not a number compares false with both height
    // limits, so an ordinary clamp would let it through; that is why it has its own row. In the
    // drop row the third event names an empty slot, and in the equip row the third offers a sword
    // as ammunition; both must produce neither a message nor a chat line.
    const struct {
        const char* what;
        std::initializer_list<Event> events;
        bool select_monster;
        std::vector<ClientMessage> messages;
        std::vector<std::string> chat;
    } cases[] = {
        {"a move below sea level is sent at height 0",
         {Event{Event::Move{{100, 200, -50}, std::nullopt}}},
         false,
         {ClientMessage{msg::Move{std::nullopt, 100, 200, 0}}},
         {}},
        {"a move above 65535 is clamped",
         {Event{Event::Move{{1, 2, 70000}, std::nullopt}}},
         false,
         {ClientMessage{msg::Move{std::nullopt, 1, 2, 65535}}},
         {}},
        {"a move at a height that is not a number is sent at height 0",
         {Event{Event::Move{{1, 2, std::numeric_limits<float>::quiet_NaN()}, std::nullopt}}},
         false,
         {ClientMessage{msg::Move{std::nullopt, 1, 2, 0}}},
         {}},
        {"a second skill in the frame waits for the global cooldown",
         {use_skill(self_bound), use_skill(self_bound)},
         false,
         {ClientMessage{msg::CastSkillSelf{SkillSlot{0, self_bound}}}},
         {"Waiting..."}},
        {"a passive skill still starts the global cooldown, which holds back a consumable",
         {use_skill(passive), Event{Event::UseItem{potion_slot}}},
         false,
         {},
         {"Waiting..."}},
        {"a monster skill with nothing selected aims at the player and is refused",
         {use_skill(monster_only)},
         false,
         {},
         {"Invalid target"}},
        {"a self skill with nothing selected aims at the player",
         {use_skill(self_only)},
         false,
         {target_skill(self_only, 1)},
         {}},
        {"a monster skill at a selected monster",
         {use_skill(monster_only)},
         true,
         {target_skill(monster_only, 50)},
         {}},
        {"a skill item that needs a target and has none",
         {Event{Event::UseItem{skill_item_slot}}},
         false,
         {},
         {"Invalid target"}},
        {"a skill item at the selected monster",
         {Event{Event::UseItem{skill_item_slot}}},
         true,
         {ClientMessage{msg::UseItem{skill_item_slot, ClientEntityId{50}}}},
         {}},
        {"a potion, then another within its cooldown",
         {Event{Event::UseItem{potion_slot}}, Event{Event::UseItem{potion_slot}}},
         false,
         {ClientMessage{msg::UseItem{potion_slot, std::nullopt}}},
         {"Waiting..."}},
        {"dropping a stack drops all of it, a sword one",
         {Event{Event::DropItem{bullets_slot}}, Event{Event::DropItem{sword_slot}},
          Event{Event::DropItem{inventory(vosk_game_common::InventoryPageType::Materials, 5)}}},
         false,
         {ClientMessage{msg::DropItem{bullets_slot, 20}}, ClientMessage{msg::DropItem{sword_slot, 1}}},
         {}},
        {"equipping bullets and a sword",
         {Event{Event::EquipAmmo{bullets_slot}}, Event{Event::EquipEquipment{sword_slot}},
          Event{Event::EquipAmmo{sword_slot}}},
         false,
         {ClientMessage{msg::ChangeAmmo{vosk_data::AmmoIndex::Bullet, bullets_slot}},
          ClientMessage{msg::ChangeEquipment{vosk_data::EquipmentIndex::Weapon, sword_slot}}},
         {}},
        {"unequipping and dropping money",
         {Event{Event::UnequipAmmo{vosk_data::AmmoIndex::Arrow}}, Event{Event::DropMoney{100}}},
         false,
         {ClientMessage{msg::ChangeAmmo{vosk_data::AmmoIndex::Arrow, std::nullopt}},
          ClientMessage{msg::DropMoney{100}}},
         {}},
        {"a sit_skill skill toggles sitting", {use_skill(sit_skill)}, false, {ClientMessage{msg::SitToggle{}}}, {}},
        {"an emote_skill skill",
         {use_skill(emote_skill)},
         false,
         {ClientMessage{msg::UseEmote{vosk_data::MotionId(7), true}}},
         {}},
    };
    // A new world per row keeps cooldowns from one row out of the next. The monster with id 50
    // exists in every row and is selected only on request, so the rows with nothing selected also
    // show that a nearby monster is not picked by itself.
    for (const auto& c : cases) {
        PlayerWorld world;
        const engine::Entity monster = world.spawn(ClientEntityType::Monster, monster_team, 50);
        if (c.select_monster) {
            world.select(monster);
        }
        EXPECT_EQ(world.run(c.events), c.messages) << c.what;
        EXPECT_EQ(world.chat(), c.chat) << c.what;
    }
}

TEST(PlayerCommand, attacks_hostile_targets_and_walks_to_the_nearest_drop) {
    PlayerWorld world;
    const engine::Entity monster = world.spawn(ClientEntityType::Monster, monster_team, 50);
    const engine::Entity neutral = world.spawn(ClientEntityType::Npc, 1, 51);
    const engine::Entity ally = world.spawn(ClientEntityType::Character, testing::player_team, 52);
    // Only the monster's team is hostile, so three attack events give one message; the neutral and
    // the ally are passed over.
    EXPECT_EQ(world.run({Event{Event::Attack{monster}}, Event{Event::Attack{neutral}}, Event{Event::Attack{ally}}}),
              (std::vector<ClientMessage>{ClientMessage{msg::Attack{ClientEntityId{50}}}}));

    // The far drop is about 707 away and the near one about 112. The far one is spawned first, so
    // taking the first drop found would fail, and the negative x shows that real distances are
    // compared and not raw coordinates.
    const engine::Entity far = world.spawn(ClientEntityType::ItemDrop, 0, 60, {500, 500, 10});
    world.app.world().insert(far, ItemDrop{});
    const engine::Entity near = world.spawn(ClientEntityType::ItemDrop, 0, 61, {-100, 50, 20});
    world.app.world().insert(near, ItemDrop{});
    world.app.step(1.0); // the global cooldown ends
    world.app.world().get_mut<Cooldowns>(world.player)->global_cooldown.reset();
    EXPECT_EQ(world.run({use_skill(pickup)}),
              (std::vector<ClientMessage>{ClientMessage{msg::Move{ClientEntityId{61}, -100, 50, 20}}}));

    // The pickup skill was used one frame earlier. Without this reset the invite could be held
    // back by the global cooldown.
    world.app.world().get_mut<Cooldowns>(world.player)->global_cooldown.reset();
    world.select(ally);
    // The player is in no party yet, so the invite goes out as PartyCreate, addressed to the
    // selected ally.
    EXPECT_EQ(world.run({use_skill(party_invite)}),
              (std::vector<ClientMessage>{ClientMessage{msg::PartyCreate{ClientEntityId{52}}}}));
}

TEST(PlayerCommand, hotbar_slots_change_locally_even_without_a_connection) {
    const vosk_game_common::HotbarSlot skill{vosk_game_common::HotbarSlot::Skill{SkillSlot{0, self_bound}}};
    PlayerWorld offline(false);
    offline.run({Event{Event::SetHotbar{1, 2, skill}}});
    EXPECT_EQ(offline.app.world().get<vosk_game_common::Hotbar>(offline.player)->pages[1][2], skill);

    PlayerWorld world;
    // The message carries one flat index, page * 8 + slot: page 1 slot 2 becomes 10, and page 4
    // slot 0 becomes 32.
    EXPECT_EQ(world.run({Event{Event::SetHotbar{1, 2, skill}}, Event{Event::SetHotbar{4, 0, skill}}}),
              (std::vector<ClientMessage>{ClientMessage{msg::SetHotbarSlot{10, skill}},
                                          ClientMessage{msg::SetHotbarSlot{32, skill}}}));
    // Nothing has answered the SetHotbar message, so this cast proves that the slot was already
    // changed locally.
    EXPECT_EQ(world.run({Event{Event::UseHotbar{1, 2}}}),
              (std::vector<ClientMessage>{ClientMessage{msg::CastSkillSelf{SkillSlot{0, self_bound}}}}));
}

// The server message handling stores a pick-up in message order; here it is only announced, and
// not stored a second time.
TEST(PlayerCommand, picked_up_items_and_money_are_announced_only) {
    PlayerWorld world;
    const vosk_game_common::Item sword{vosk_game_common::EquipmentItem{{vosk_data::ItemType::Weapon, 1}}};
    const ItemSlot slot = inventory(vosk_game_common::InventoryPageType::Equipment, 7);
    // A copy taken before the events, so the comparison at the end would notice an item put into
    // slot 7 as well as any change to the 1000 money. Adding INT64_MAX to that money would
    // overflow, whereas announcing it just prints the number.
    const vosk_game_common::Inventory before = *world.app.world().get<vosk_game_common::Inventory>(world.player);
    world.run({Event{Event::PickedUpItem{slot, world.player, sword}},
               Event{Event::PickedUpMoney{vosk_game_common::Money{250}, world.player}},
               Event{Event::PickedUpMoney{vosk_game_common::Money{INT64_MAX}, world.player}}});
    EXPECT_EQ(world.chat(), (std::vector<std::string>{"You have earned Short Sword.", "You have earned 250 Dada.",
                                                      fmt::format("You have earned {} Dada.", INT64_MAX)}));
    EXPECT_EQ(*world.app.world().get<vosk_game_common::Inventory>(world.player), before);
}

TEST(PlayerCommand, an_unbuilt_hotbar_slot_kind_is_logged_under_the_system_target) {
    PlayerWorld world;
    vosk_game_common::Hotbar& hotbar = *world.app.world().get_mut<vosk_game_common::Hotbar>(world.player);
    hotbar.pages[0][0] = vosk_game_common::HotbarSlot{vosk_game_common::HotbarSlot::Emote{3}};
    world.run({Event{Event::UseHotbar{0, 0}}});
    const auto lines = world.app.logs().lines();
    // Target, level and text must all match on the same line, since a warning logged under another
    // target would escape filters set for this system.
    const auto logged = [&](std::string_view text) {
        return std::any_of(lines.begin(), lines.end(), [&](const vosk_core::CapturedLine& line) {
            return line.target == "vosk_offline_client::systems::player_command_system" &&
                   line.level == spdlog::level::warn && line.text == text;
        });
    };
    EXPECT_TRUE(logged("Unimplemented use hotbar slot Emote { emote: 3 }"));
}

TEST(PlayerCommand, events_are_dropped_without_exactly_one_player) {
    PlayerWorld world;
    world.app.world().remove<PlayerCharacter>(world.player);
    EXPECT_TRUE(world.run({Event{Event::DropMoney{5}}}).empty());
    world.app.world().insert(world.player, PlayerCharacter{});
    // The marker is back, but the DropMoney event from the previous frame may still be in the
    // event buffer. The system must have read past it even while there was no player, or the money
    // would be dropped now.
    EXPECT_EQ(world.run({}), std::vector<ClientMessage>{}) << "the dropped event is not read again";
}

TEST(SkillTargetFilter, accepts_targets_by_filter_state_and_relation) {
    using F = vosk_data::SkillTargetFilter;
    const engine::Entity player{1, 0};
    const engine::Entity other{2, 0};
    const vosk_game_common::Team own{testing::player_team};
    const vosk_game_common::Team hostile{monster_team};
    const vosk_game_common::Team neutral{1};
    // Party membership is decided by client entity id: party_member has the id 8 listed here,
    // while character has 9 and is outside the party.
    PartyInfo party;
    vosk_game_common::PartyMemberInfoOnline member;
    member.entity_id = ClientEntityId{8};
    party.members.push_back(vosk_game_common::PartyMemberInfo{member});
    Clan clan;
    ClanMember clan_mate;
    // Clan membership is decided by name, through the target's CharacterInfo. A target that comes
    // without one cannot match, which is the refused Clan row.
    clan_mate.name = "Mate";
    clan.members.push_back(clan_mate);
    vosk_game_common::CharacterInfo mate;
    mate.name = "Mate";
    const Command alive{};
    const Command dead{Command::Die{}};
    const ClientEntity me{ClientEntityId{1}, ClientEntityType::Character};
    const ClientEntity party_member{ClientEntityId{8}, ClientEntityType::Character};
    const ClientEntity character{ClientEntityId{9}, ClientEntityType::Character};
    const ClientEntity monster{ClientEntityId{10}, ClientEntityType::Monster};
    // The casters point at the party and clan above, and the table refers to the casters, so these
    // locals must outlive cases. Null stands for having no party or clan.
    const SkillCaster caster{player, own, &party, &clan};
    const SkillCaster loner{player, own, nullptr, nullptr};
    // A target is given as entity, client entity, character info, command and team. The rows mark
    // where similar filters part: Monster accepts a monster of the player's own team and
    // HostileMonster does not; Hostile refuses the neutral team while HostileCharacter accepts a
    // neutral character. Party accepts the caster even without a party. Being dead rules a target
    // out for SelfOnly and CharacterOrMonster, but DeadAllyCharacter requires it.
    const struct {
        F filter;
        const SkillCaster& caster;
        SkillTarget target;
        bool accepted;
    } cases[] = {
        {F::SelfOnly, caster, {player, me, nullptr, alive, own}, true},
        {F::SelfOnly, caster, {player, me, nullptr, dead, own}, false},
        {F::SelfOnly, caster, {other, character, nullptr, alive, own}, false},
        {F::Party, caster, {other, party_member, nullptr, alive, own}, true},
        {F::Party, loner, {other, party_member, nullptr, alive, own}, false},
        {F::Party, loner, {player, me, nullptr, alive, own}, true},
        {F::Clan, caster, {other, character, &mate, alive, own}, true},
        {F::Clan, caster, {other, character, nullptr, alive, own}, false},
        {F::Ally, caster, {other, character, nullptr, alive, own}, true},
        {F::Ally, caster, {other, character, nullptr, alive, neutral}, false},
        {F::Monster, caster, {other, monster, nullptr, alive, own}, true},
        {F::Monster, caster, {player, me, nullptr, alive, own}, false},
        {F::Hostile, caster, {other, monster, nullptr, alive, hostile}, true},
        {F::Hostile, caster, {other, monster, nullptr, alive, neutral}, false},
        {F::HostileCharacter, caster, {other, character, nullptr, alive, neutral}, true},
        {F::HostileCharacter, caster, {other, monster, nullptr, alive, hostile}, false},
        {F::Character, caster, {other, character, nullptr, alive, hostile}, true},
        {F::CharacterOrMonster, caster, {other, monster, nullptr, alive, hostile}, true},
        {F::CharacterOrMonster, caster, {other, monster, nullptr, dead, hostile}, false},
        {F::DeadAllyCharacter, caster, {other, character, nullptr, dead, own}, true},
        {F::DeadAllyCharacter, caster, {other, character, nullptr, alive, own}, false},
        {F::DeadAllyCharacter, caster, {other, character, nullptr, dead, hostile}, false},
        {F::HostileMonster, caster, {other, monster, nullptr, alive, hostile}, true},
        {F::HostileMonster, caster, {other, monster, nullptr, alive, own}, false},
    };
    // The rows carry no names, so a failure is reported by row index and filter value.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(skill_target_filter_accepts(c.filter, c.caster, c.target), c.accepted)
            << "case " << i << " filter " << static_cast<int>(c.filter);
    }
}

} // namespace
} // namespace vosk_client
