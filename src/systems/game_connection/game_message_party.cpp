// The player's party: invitations, `PartyInfo` from joining to leaving, its members and rules, and a
// chat line for every change.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "src/components/client_entity.hpp"
#include "src/components/party.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "src/systems/game_connection/game_message_inventory.hpp"
#include "vosk-game-common/src/character_info.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// One generic lambda serves all alternatives of the variant, so each kind of member entry must
// have a `character_id`. It is the key by which members are found, whether online or offline.
std::uint32_t character_id(const gc::PartyMemberInfo& member) {
    return std::visit([](const auto& info) { return info.character_id; }, member.value);
}

// The explicit return type matters: without it the lambda would return a copy and the function a
// reference to a dead temporary. The reference points into `member`, so callers that erase or
// overwrite the entry copy the name first.
const std::string& member_name(const gc::PartyMemberInfo& member) {
    return std::visit([](const auto& info) -> const std::string& { return info.name; }, member.value);
}

// Gives the end iterator when nobody matches, which callers must test before use. Adding or
// erasing members invalidates the iterator.
std::vector<gc::PartyMemberInfo>::iterator find_member(PartyInfo& party, std::uint32_t id) {
    return std::ranges::find_if(party.members, [id](const auto& member) { return character_id(member) == id; });
}

// A two-way choice: each value other than `EqualLootDistribution` is shown as "Acquisition Order".
std::string_view display_name(gc::PartyItemSharing sharing) {
    return sharing == gc::PartyItemSharing::EqualLootDistribution ? "Equal Loot Distribution" : "Acquisition Order";
}

std::string_view display_name(gc::PartyXpSharing sharing) {
    return sharing == gc::PartyXpSharing::EqualShare ? "Equal Share" : "Distributed by Level";
}

// A line naming the entity, sent from a deferred step; nothing when it has no name by then.
void queue_named_line(GameMessageContext& context, engine::Entity entity, std::string_view format) {
    // Only the view is captured, not the text, so `format` must outlive the queued step; the
    // callers pass string literals.
    context.commands.entity(entity).add([format](engine::EntityWorld& world) {
        if (const auto* name = world.get<ClientEntityName>()) {
            // `fmt::runtime` is needed because the format is not a compile-time constant. It also
            // moves the check to run time, so a format must ask for no more than the one argument,
            // the name.
            send_system_line(world.world(), fmt::format(fmt::runtime(format), name->name));
        }
    });
}

// Queues `step` (taking the player's `PartyInfo&` and its world) when a player is recorded; the step
// does not run when the player has no party by then.
template <class F>
void party_step(GameMessageContext& context, F step) {
    // The party is looked up when the step runs, not when it is queued, so a party inserted by an
    // earlier step is found. The lambda is `mutable` to let `step` change or move its captures.
    context.player_step([step = std::move(step)](engine::EntityWorld& world) mutable {
        if (auto* party = world.get_mut<PartyInfo>()) {
            step(*party, world);
        }
    });
}

// Shared by both ways of joining. The party starts without members and with default rules, until
// later messages bring the real ones. The component is inserted by a queued command, while the
// event is sent right away.
void insert_new_party(GameMessageContext& context, engine::Entity player, PartyOwner owner) {
    context.commands.entity(player).insert(
        PartyInfo{std::move(owner), {}, gc::PartyItemSharing::EqualLootDistribution, gc::PartyXpSharing::EqualShare});
    context.party_events.send(PartyEvent{PartyEvent::JoinedParty{}});
}

// New members are appended; a member listed again replaces its entry instead of doubling it. Every
// list is reported, not only the one that starts the party: the list usually comes a frame after the
// join, and the name tags decide the members' health bars when they are built.
void apply_member_list(engine::EntityWorld& world, sm::PartyMemberList message) {
    const bool inserted = !world.has<PartyInfo>();
    // The list can arrive for a player without a party. It then starts one itself, with the rules
    // from the message and an owner that the code below may fill in.
    if (inserted) {
        world.insert(PartyInfo{PartyOwner{}, {}, message.item_sharing, message.xp_sharing});
    }
    // The component was either there or has just been inserted, so the pointer is not null. It is
    // fetched after the insert because inserting may move an entity's components.
    PartyInfo& party = *world.get_mut<PartyInfo>();
    // An owner that is still unknown is taken from the first member in the list; one that is
    // already known stays. This has to happen before the loop, which moves the members out of the
    // message.
    if (std::holds_alternative<PartyOwner::Unknown>(party.owner.value) && !message.members.empty()) {
        party.owner = PartyOwner{PartyOwner::Character{character_id(message.members.front())}};
    }
    // The lines are gathered here and sent after the loop, so that `party` is no longer in use
    // once the world is passed on for sending.
    std::vector<std::string> lines;
    lines.reserve(message.members.size());
    for (gc::PartyMemberInfo& member : message.members) {
        // The name must be read before either branch below moves the member away.
        lines.push_back(fmt::format("{} has joined the party.", member_name(member)));
        if (const auto listed = find_member(party, character_id(member)); listed != party.members.end()) {
            *listed = std::move(member);
        } else {
            party.members.push_back(std::move(member));
        }
    }
    for (std::string& line : lines) {
        send_system_line(world.world(), std::move(line));
    }
    send_event(world.world(), PartyEvent{PartyEvent::UpdatedMembers{}});
}

// Two independent halves: the member's own entity gets the new values, and the player's party list
// gets the new entry. Either entity may be missing and the other half still runs. It takes the
// whole world because it touches two entities.
void apply_member_info(engine::World& world, std::optional<engine::Entity> member, std::optional<engine::Entity> player,
                       const gc::PartyMemberInfoOnline& info) {
    if (auto* health = member ? world.get_mut<gc::HealthPoints>(*member) : nullptr) {
        // Only the current points are written; the rest of the component stays as it was.
        health->hp = info.health_points.hp;
    }
    if (auto* stats = member ? world.get_mut<gc::BasicStats>(*member) : nullptr) {
        stats->concentration = info.concentration;
    }
    auto* party = player ? world.get_mut<PartyInfo>(*player) : nullptr;
    if (party == nullptr) {
        return;
    }
    // The whole entry is replaced, so a member listed as offline becomes online again. A character
    // not in the list is not added.
    if (const auto listed = find_member(*party, info.character_id); listed != party->members.end()) {
        *listed = gc::PartyMemberInfo{info};
    }
}

} // namespace

void handle(GameMessageContext& context, sm::PartyCreate message) {
    // An inviter whose entity cannot be resolved leaves nothing to answer to, so the invitation is
    // dropped without a message.
    if (const auto inviter = context.resolve(message.entity_id)) {
        context.party_events.send(PartyEvent{PartyEvent::InvitedCreate{*inviter}});
    }
}

void handle(GameMessageContext& context, sm::PartyInvite message) {
    if (const auto inviter = context.resolve(message.entity_id)) {
        context.party_events.send(PartyEvent{PartyEvent::InvitedJoin{*inviter}});
    }
}

void handle(GameMessageContext& context, sm::PartyAcceptCreate message) {
    // The chat line and the party do not depend on each other: when the invited character cannot
    // be resolved, the party is still created, with the player as owner.
    if (const auto invited = context.resolve(message.entity_id)) {
        queue_named_line(context, *invited, "{} accepted your party invite.");
    }
    if (const auto player = context.player()) {
        insert_new_party(context, *player, PartyOwner{PartyOwner::Player{}});
    }
}

void handle(GameMessageContext& context, sm::PartyAcceptInvite) {
    if (const auto player = context.player()) {
        // The message does not say who leads, so the owner is left open; `apply_member_list` fills
        // it from the first member listed.
        insert_new_party(context, *player, PartyOwner{});
        queue_named_line(context, *player, "{} has joined the party.");
    }
}

void handle(GameMessageContext& context, sm::PartyRejectInvite message) {
    if (const auto invited = context.resolve(message.entity_id)) {
        queue_named_line(context, *invited, "{} rejected your party invite.");
    }
}

void handle(GameMessageContext& context, sm::PartyChangeOwner message) {
    const auto& player_id = context.entity_list().local_player_id;
    // Decided now and captured as a plain bool, because the step runs later and should not reach
    // back into the context. Without a recorded player id the result is false.
    const bool to_player = player_id && *player_id == message.entity_id;
    party_step(context, [to_player, id = message.entity_id](PartyInfo& party, engine::EntityWorld& world) {
        // Stays empty when the new leader's name cannot be found, and then no line is sent.
        std::optional<std::string> leader;
        if (to_player) {
            party.owner = PartyOwner{PartyOwner::Player{}};
            if (const auto* info = world.get<gc::CharacterInfo>()) {
                leader = info->name;
            }
        } else {
            // The message names an entity, but the owner is stored by character id, so the online
            // members are searched for the entity. If entity 7 belongs to the member with
            // character id 42, the owner becomes `Character{42}`. The owner is reset first, so
            // without a match the former leader does not stay in place.
            party.owner = PartyOwner{};
            const auto online = std::ranges::find_if(party.members, [id](const gc::PartyMemberInfo& member) {
                const auto* info = std::get_if<gc::PartyMemberInfoOnline>(&member.value);
                return info != nullptr && info->entity_id == id;
            });
            if (online != party.members.end()) {
                party.owner = PartyOwner{PartyOwner::Character{character_id(*online)}};
                leader = member_name(*online);
            }
        }
        if (leader) {
            send_system_line(world.world(), fmt::format("{} is now leader of the party.", *leader));
        }
    });
}

void handle(GameMessageContext& context, sm::PartyDelete) {
    // Without a recorded player there is neither an event nor a chat line.
    if (const auto player = context.player()) {
        context.party_events.send(PartyEvent{PartyEvent::LeftParty{}});
        context.commands.entity(*player).remove<PartyInfo>();
        context.system_line("You have left the party.");
    }
}

void handle(GameMessageContext& context, sm::PartyUpdateRules message) {
    party_step(context, [message](PartyInfo& party, engine::EntityWorld& world) {
        party.item_sharing = message.item_sharing;
        party.xp_sharing = message.xp_sharing;
        send_system_line(world.world(), "Party rules have changed.");
        send_system_line(world.world(),
                         fmt::format("Experience points sharing: {}.", display_name(message.xp_sharing)));
        send_system_line(world.world(), fmt::format("Item sharing: {}.", display_name(message.item_sharing)));
    });
}

void handle(GameMessageContext& context, sm::PartyMemberList message) {
    // Uses `player_step` and not `party_step`, because the list must also be applied when the
    // player has no party component yet.
    context.player_step([message = std::move(message)](engine::EntityWorld& world) mutable {
        apply_member_list(world, std::move(message));
    });
}

void handle(GameMessageContext& context, sm::PartyMemberLeave message) {
    party_step(context, [message](PartyInfo& party, engine::EntityWorld& world) {
        const auto* info = world.get<gc::CharacterInfo>();
        // The message carries the owner's character id, so it is compared with the player's own to
        // choose between the two owner forms. Without character info the player counts as not
        // leading.
        const bool player_leads = info != nullptr && info->unique_id == message.owner_character_id;
        party.owner = player_leads ? PartyOwner{PartyOwner::Player{}}
                                   : PartyOwner{PartyOwner::Character{message.owner_character_id}};
        // The owner was already updated above, even if the leaver turns out not to be listed.
        if (const auto leaver = find_member(party, message.leaver_character_id); leaver != party.members.end()) {
            // A copy, because `member_name` refers into the entry that the next line erases.
            const std::string name = member_name(*leaver);
            party.members.erase(leaver);
            send_system_line(world.world(), fmt::format("{} has left the party.", name));
            send_event(world.world(), PartyEvent{PartyEvent::UpdatedMembers{}}); // its tag loses the bar
        }
    });
}

void handle(GameMessageContext& context, sm::PartyMemberDisconnect message) {
    party_step(context, [id = message.character_id](PartyInfo& party, engine::EntityWorld& world) {
        const auto member = find_member(party, id);
        // Null both for an unknown character and for a member already offline, so a repeated
        // message produces no second line.
        const auto* online =
            member != party.members.end() ? std::get_if<gc::PartyMemberInfoOnline>(&member->value) : nullptr;
        if (online != nullptr) {
            // The name is copied because `online` points into the variant that the next line
            // overwrites. The entry stays in the list, where `apply_member_info` can bring it back
            // online.
            std::string name = online->name;
            member->value = gc::PartyMemberInfoOffline{id, name};
            send_system_line(world.world(), fmt::format("{} has disconnected.", name));
        }
    });
}

void handle(GameMessageContext& context, sm::PartyMemberKicked message) {
    party_step(context, [id = message.character_id](PartyInfo& party, engine::EntityWorld& world) {
        if (const auto member = find_member(party, id); member != party.members.end()) {
            // As with a leaving member, the name must be copied before the erase. The owner is not
            // touched.
            const std::string name = member_name(*member);
            party.members.erase(member);
            send_system_line(world.world(), fmt::format("{} has been kicked from the party.", name));
            send_event(world.world(), PartyEvent{PartyEvent::UpdatedMembers{}});
        }
    });
}

void handle(GameMessageContext& context, sm::PartyMemberUpdateInfo message) {
    const auto member = context.resolve(message.member_info.entity_id);
    const auto player = context.player();
    // Either entity alone is enough work for `apply_member_info`; with neither there is nothing to
    // queue.
    if (!member && !player) {
        return;
    }
    context.commands.add([member, player, info = std::move(message.member_info)](engine::World& world) {
        apply_member_info(world, member, player, info);
    });
}

void handle(GameMessageContext& context, sm::PartyMemberRewardItem message) {
    // The item name is settled first: without one there is nothing to announce, and the entity is
    // not even resolved.
    const auto item = item_name(context.game_data, message.item);
    const auto entity = item ? context.resolve(message.client_entity_id) : std::nullopt;
    if (!entity) {
        return;
    }
    // The step owns a string copy of the item name, so it does not depend on a view staying valid
    // until it runs.
    context.commands.entity(*entity).add([item = std::string(*item)](engine::EntityWorld& world) {
        if (const auto* name = world.get<ClientEntityName>()) {
            send_system_line(world.world(), fmt::format("{} has earned {}.", name->name, item));
        }
    });
}

} // namespace vosk_client
