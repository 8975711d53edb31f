// The player's clan and its roster, the clan membership of any character, and clan-creation errors.

#include <string>
#include <string_view>
#include <utility>

#include "src/components/clan.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// Queues `step` (taking the player's `Clan&`) when a player is recorded; the step does not run when
// the player has no clan by then.
template <class F>
void clan_step(GameMessageContext& context, F step) {
    // The clan is looked up when the step runs, so a roster that arrives in the same frame as the
    // clan's info finds the clan queued before it. The lambda is `mutable` to let a step move its
    // captured data out.
    context.player_step([step = std::move(step)](engine::EntityWorld& world) mutable {
        if (auto* clan = world.get_mut<Clan>()) {
            step(*clan);
        }
    });
}

ClanMember roster_entry(gc::ClanMemberInfo info) {
    // A member without a channel gets 0, the same value that a disconnect writes.
    return ClanMember{std::move(info.name),        info.position,    info.contribution,
                      info.channel_id.value_or(0), info.level.level, std::uint32_t{info.job}};
}

std::string_view create_error_text(const vosk_data::ClientStrings& strings, gc::ClanCreateError error) {
    switch (error) {
    case gc::ClanCreateError::Failed:
        return strings.text_313;
    case gc::ClanCreateError::NameExists:
        return strings.text_80;
    case gc::ClanCreateError::NoPermission:
        return strings.text_81;
    case gc::ClanCreateError::UnmetCondition:
        // Leaves the switch for the general text below, which also serves a value outside the
        // enumeration.
        break;
    }
    return strings.text_516;
}

} // namespace

// The roster arrives separately.
void handle(GameMessageContext& context, sm::ClanInfo message) {
    const auto player = context.player();
    if (!player) {
        return;
    }
    // Built before the clan because it copies the name, which the clan then moves out of the
    // message; in the other order the membership would get a moved-from name.
    ClanMembership membership{message.id,    message.name,     message.mark,
                              message.level, message.position, message.contribution};
    // The empty braces are the member list, which `ClanMemberList` fills later.
    Clan clan{message.id,
              std::move(message.name),
              std::move(message.description),
              message.mark,
              message.level,
              message.points,
              message.money,
              {},
              std::move(message.skills)};
    // Both components go in with one command, so no later step finds the new clan without its
    // membership.
    context.commands.entity(*player).insert(std::move(clan), std::move(membership));
}

void handle(GameMessageContext& context, sm::ClanUpdateInfo message) {
    // The clan is changed in place: name, description and roster stay as they are, where inserting
    // a new `Clan` would lose the roster.
    clan_step(context, [message = std::move(message)](Clan& clan) mutable {
        clan.unique_id = message.id;
        clan.level = message.level;
        clan.mark = message.mark;
        clan.points = message.points;
        clan.money = message.money;
        clan.skills = std::move(message.skills);
    });
}

// Any character, the player included; the contribution is not sent and starts at 0.
void handle(GameMessageContext& context, sm::CharacterUpdateClan message) {
    // An id that resolves to no entity is ignored.
    if (const auto entity = context.resolve(message.client_entity_id)) {
        context.commands.entity(*entity).insert(ClanMembership{message.id, std::move(message.name), message.mark,
                                                               message.level, message.position, ClanPoints{}});
    }
}

void handle(GameMessageContext& context, sm::ClanMemberConnected message) {
    clan_step(context, [message = std::move(message)](Clan& clan) {
        // Members are matched by name; a name that is not in the roster changes nothing, and no
        // entry is added for it.
        if (auto* member = clan.find_member(message.name)) {
            member->channel_id = message.channel_id;
        }
    });
}

void handle(GameMessageContext& context, sm::ClanMemberDisconnected message) {
    // The member stays in the roster and is just marked as being on no channel.
    clan_step(context, [name = std::move(message.name)](Clan& clan) {
        if (auto* member = clan.find_member(name)) {
            member->channel_id = 0;
        }
    });
}

void handle(GameMessageContext& context, sm::ClanMemberList message) {
    clan_step(context, [members = std::move(message.members)](Clan& clan) mutable {
        // The list replaces the roster instead of adding to it, so receiving it twice leaves no
        // duplicates. The order of the message is kept.
        clan.members.clear();
        clan.members.reserve(members.size());
        for (gc::ClanMemberInfo& member : members) {
            clan.members.push_back(roster_entry(std::move(member)));
        }
    });
}

void handle(GameMessageContext& context, sm::ClanCreateError message) {
    const auto& strings = context.game_data.client_strings;
    // Without client strings the text is empty, but the box is still shown. The view is copied
    // into the event's own string below, so the event does not depend on the string table.
    const std::string_view text = strings ? create_error_text(*strings, message.error) : std::string_view{};
    context.message_box_events.send(MessageBoxEvent{.message = std::string(text), .modal = true});
}

} // namespace vosk_client
