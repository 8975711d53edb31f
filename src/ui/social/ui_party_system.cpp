/*
 * Runs the party window and the invitations to a party. Invitation events become pending entries
 * in the persistent state, and answer_invites shows a small ImGui window for each until it is
 * answered; this comes before the layout checks, so invitations work without the party layout. The
 * party window then follows membership, with one row per member drawn by draw_member_row, which
 * also records the selected member and target. Button clicks are read after drawing and become
 * server messages for the selected member or the player, or toggle the options window.
 */
#include "src/ui/social/ui_party_system.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/hud/hud_gauge.hpp"
#include "src/ui/hud/hud_text.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

namespace cm = vosk_game_common::client_message;
using ui_party_system_params::InviterQuery;
using ui_party_system_params::PartyMemberQuery;

// These four ids must stay consecutive and in this order: the system binds button b to 11 + b, and
// the hover texts use the same index.
constexpr std::int32_t entrust_button = 11;
constexpr std::int32_t kick_button = 12;
constexpr std::int32_t leave_button = 13;
constexpr std::int32_t options_button = 14;
// Ids for gauges built in code; each one ties a gauge to its GaugeBinding and must not clash with
// an id in the layout.
constexpr std::int32_t party_level_gauge_id = 1001;
constexpr std::int32_t member_health_gauge_id = 1002;

constexpr engine::Vec2 party_member_row_size{220.0f, 45.0f};
constexpr engine::Color32 selected_name{255, 0, 0, 255};
constexpr engine::Color32 offline_name{160, 160, 160, 255};
constexpr engine::Color32 online_name{255, 255, 255, 255};

// Fills in the geometry and sprite names alone. The sprites themselves stay unset until
// resolve_sprites runs, since that needs the UI resources.
Gauge code_gauge(std::int32_t id, float x, float y, float width, float height, const char* bar,
                 const char* background) {
    Gauge gauge;
    gauge.id = id;
    gauge.x = x;
    gauge.y = y;
    gauge.width = width;
    gauge.height = height;
    gauge.gid = bar;
    gauge.bg_gid = background;
    return gauge;
}

void resolve_sprites(Gauge& gauge, const UiResources& ui) {
    gauge.sprite_foreground = ui.get_sprite(gauge.module_id, gauge.gid);
    gauge.sprite_background = ui.get_sprite(gauge.module_id, gauge.bg_gid);
}

void send(const engine::MaybeRead<GameConnection>& connection, vosk_game_common::ClientMessage message) {
    send_server_message(connection, std::move(message));
}

// Both false means the player has not decided yet, and the invitation stays pending.
struct InviteAnswer {
    bool accept = false;
    bool reject = false;
};

// The invitation's window; its close box counts as "Reject".
InviteAnswer show_invite_window(engine::GuiContext& gui, const PendingPartyInvite& invite) {
    gui.activate();
    InviteAnswer answer;
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so the title stays the same while
    // different inviters get separate windows.
    const std::string id = fmt::format("Party Invite###party_invite_{}", invite.name);
    if (ImGui::Begin(id.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        const std::string text =
            fmt::format("{} has invited you to {} a party", invite.name, invite.is_create ? "create" : "join");
        // Printed unformatted, so a percent sign in a player's name is not read as a format
        // specifier.
        ImGui::TextUnformatted(text.c_str());
        answer.accept = ImGui::Button("Accept");
        answer.reject = ImGui::Button("Reject");
    }
    // ImGui requires End after Begin even when Begin returned false, for instance for a collapsed
    // window.
    ImGui::End();
    // Begin clears open when the close box is clicked.
    if (!open) {
        answer.reject = true;
    }
    return answer;
}

// A player who is already in a party rejects pending invitations without seeing a window. The
// index moves on for undecided entries alone: when entry 1 of three is erased, entry 2 slides into
// its place and is handled next at the same index.
void answer_invites(UiStatePartySystem& s, engine::GuiContext& gui, bool in_party,
                    const engine::MaybeRead<GameConnection>& connection) {
    std::size_t i = 0;
    while (i < s.pending_invites.size()) {
        const PendingPartyInvite& invite = s.pending_invites[i];
        const InviteAnswer answer = in_party ? InviteAnswer{false, true} : show_invite_window(gui, invite);
        if (answer.accept) {
            if (invite.is_create) {
                send(connection, {cm::PartyAcceptCreateInvite{invite.client_entity_id}});
            } else {
                send(connection, {cm::PartyAcceptJoinInvite{invite.client_entity_id}});
            }
        } else if (answer.reject) {
            send(connection,
                 {cm::PartyRejectInvite{vosk_game_common::PartyRejectInviteReason::Reject, invite.client_entity_id}});
        } else {
            ++i;
            continue;
        }
        // The invite reference dies here, so the answer must have been sent before.
        s.pending_invites.erase(s.pending_invites.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The explicit return type keeps this a reference into the member instead of a copy; it is valid
// as long as the member is.
const std::string& member_name(const vosk_game_common::PartyMemberInfo& member) {
    return std::visit([](const auto& m) -> const std::string& { return m.name; }, member.value);
}

std::uint32_t member_character_id(const vosk_game_common::PartyMemberInfo& member) {
    return std::visit([](const auto& m) { return m.character_id; }, member.value);
}

// The member's entity while it is in sight and alive.
std::optional<engine::Entity> member_entity(const vosk_game_common::PartyMemberInfo& member,
                                            const ClientEntityList* list, PartyMemberQuery& members) {
    // An offline member carries no entity id to look up.
    const auto* online = std::get_if<vosk_game_common::PartyMemberInfoOnline>(&member.value);
    if (online == nullptr || list == nullptr) {
        return std::nullopt;
    }
    const std::optional<engine::Entity> entity = list->get(online->entity_id);
    // Makes sure the query matches the entity, which is why draw_member_row may dereference the
    // query's result without testing it again.
    if (!entity || !members.get(*entity)) {
        return std::nullopt;
    }
    return entity;
}

// The selected member while the party still lists it; once it has left, the selection is dropped
// so that it does not come back should that character join again.
const vosk_game_common::PartyMemberInfo* selected_party_member(UiStatePartySystem& s, const PartyInfo& party) {
    if (!s.selected_member) {
        return nullptr;
    }
    // Searches by character id, which online and offline members both have, so the selection holds
    // when a member goes offline.
    const auto it = std::ranges::find(party.members, *s.selected_member, member_character_id);
    if (it == party.members.end()) {
        s.selected_member.reset();
        return nullptr;
    }
    // Points into the party's member list and must not be kept beyond the current run.
    return &*it;
}

// What a row needs for one frame, held by reference. The list is null when there is no
// ClientEntityList, and rows then show names without health gauges.
struct PartyFrame {
    UiStatePartySystem& state;
    const PartyInfo& party;
    const ClientEntityList* list;
    PartyMemberQuery& members;
    SelectedTarget& selected_target;
};

void draw_member_row(engine::GuiContext& gui, PartyFrame& f, std::size_t i) {
    const vosk_game_common::PartyMemberInfo& member = f.party.members[i];
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const engine::Rect row = engine::Rect::from_min_size(engine::Vec2{cursor.x, cursor.y}, party_member_row_size);
    const std::optional<engine::Entity> entity = member_entity(member, f.list, f.members);
    // Gives each row its own ImGui id scope, as the same labels repeat in all rows; PopID below
    // must match it.
    ImGui::PushID(static_cast<int>(i));
    (void)child_area(gui, "member_row", row, [&] {
        if (entity) {
            const auto [info, values, hp, level] = *f.members.get(*entity);
            const PartyMemberHealth health = party_member_health(values, hp);
            // One gauge serves all rows, so its position is set again before each drawing. It ends
            // at the row's right edge: 220 - 119 = 101.
            Gauge& gauge = f.state.member_health_gauge;
            gauge.x = party_member_row_size.x - gauge.width;
            gauge.y = 25.0f;
            DataBindings row_bindings;
            row_bindings.gauge.emplace_back(member_health_gauge_id, GaugeBinding{health.ratio, health.text});
            draw_widget(gauge, gui, row_bindings);
        }
        // An empty selection equals no id. The selected colour wins over the online and offline
        // ones, and the name is drawn twice, first in black one pixel lower and to the right as a
        // shadow.
        const bool selected = f.state.selected_member == member_character_id(member);
        const bool online = std::holds_alternative<vosk_game_common::PartyMemberInfoOnline>(member.value);
        (void)hud_label_at(gui, engine::Vec2{4.0f, 26.0f}, member_name(member), engine::Color32::black());
        (void)hud_label_at(gui, engine::Vec2{3.0f, 25.0f}, member_name(member),
                           selected ? selected_name : (online ? online_name : offline_name));
        // Last, so that the row takes the click wherever the pointer is on it.
        const engine::Response click = engine::reserve(gui, "row", row, engine::Sense::Click);
        // Lets an ImGui item submitted later over the row still take the pointer.
        ImGui::SetItemAllowOverlap();
        if (click.clicked) {
            // The game target changes only if the member has an entity here, but the member is
            // selected either way, so an absent one can still be kicked.
            if (entity) {
                f.selected_target.selected_entity = *entity;
            }
            f.state.selected_member = member_character_id(member);
        }
    });
    ImGui::PopID();
    (void)allocate_used(gui, "member_row_space", row);
}

} // namespace

// The base maximum and its adjustment are added with saturation, so extreme values stop at the
// integer limit instead of overflowing. A ratio of 0.25 gives the text "25.00%".
PartyMemberHealth party_member_health(const vosk_game_common::AbilityValues& values,
                                      const vosk_game_common::HealthPoints& hp) {
    const std::int32_t max_health = vosk_core::saturating_add(values.max_health, values.adjust.max_health);
    const float ratio = hud_gauge_ratio(hp.hp, max_health);
    return PartyMemberHealth{ratio, fmt::format("{:.2f}%", ratio * 100.0f)};
}

// Anchored to the right edge of the screen at half height; the options window relies on this when
// it offsets itself by this window's width.
DialogWindow UiStatePartySystem::party_window() {
    DialogWindow window;
    window.title = "Party2";
    window.placement = WindowPlacement::anchored(engine::Vec2{1.0f, 0.5f}, engine::Vec2{0.0f});
    window.dialog = DialogInstance("DLGPARTY.XML");
    return window;
}

Gauge UiStatePartySystem::make_party_level_gauge() {
    return code_gauge(party_level_gauge_id, 96.0f, 34.0f, 111.0f, 9.0f, "UI18_GUAGE_PARTYLEVEL",
                      "UI18_GUAGE_PARTYLEVEL_BASE");
}

// The position is left at 0 because draw_member_row sets it for each row.
Gauge UiStatePartySystem::make_member_health_gauge() {
    return code_gauge(member_health_gauge_id, 0.0f, 0.0f, 119.0f, 9.0f, "UI18_GUAGE_HP", "UI18_GUAGE_HP_BASE");
}

void ui_party_system(engine::Persistent<UiStatePartySystem> state, engine::Write<UiStateWindows> windows,
                     engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                     ui_party_system_params::PlayerQuery players, PartyMemberQuery members, InviterQuery inviters,
                     engine::EventIn<PartyEvent> party_events, engine::MaybeRead<GameConnection> game_connection,
                     engine::MaybeRead<ClientEntityList> client_entity_list, engine::MaybeRead<UiResources> ui,
                     engine::Read<engine::Assets<Dialog>> dialogs, engine::Write<SelectedTarget> selected_target) {
    if (!gui->in_frame()) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    const auto [player_entity, values, info, hp, level, party] = *player;
    UiStatePartySystem& s = *state;
    // Invitations belong to the character they were sent to, so they are dropped when the player's
    // entity changes.
    if (s.invited_player != player_entity) {
        s.pending_invites.clear();
        s.invited_player = player_entity;
    }
    for (const PartyEvent& event : party_events.read()) {
        std::optional<engine::Entity> entity;
        bool is_create = false;
        // Two kinds of event carry an invitation; the generic overload takes the rest and leaves
        // entity empty, which skips them below.
        std::visit(vosk_core::Overloaded{
                       [&](const PartyEvent::InvitedCreate& create) {
                           entity = create.entity;
                           is_create = true;
                       },
                       [&](const PartyEvent::InvitedJoin& join) { entity = join.entity; },
                       [](const auto&) {},
                   },
                   event.value);
        if (!entity) {
            continue;
        }
        // An inviter the query does not match yields no invitation. The entry holds the name and
        // client entity id, so answering it later does not need the inviter's entity.
        if (auto inviter = inviters.get(*entity)) {
            const auto& [client_entity, name] = *inviter;
            s.pending_invites.push_back(PendingPartyInvite{name.name, client_entity.id, is_create});
        }
    }
    answer_invites(s, *gui, party != nullptr, game_connection);

    if (!ui || s.window.dialog.get_mut(*dialogs, *ui) == nullptr) {
        return;
    }
    // Done once, on the first run that has the resources and the layout.
    if (!s.gauge_sprites_resolved) {
        resolve_sprites(s.party_level_gauge, *ui);
        resolve_sprites(s.member_health_gauge, *ui);
        s.gauge_sprites_resolved = true;
    }
    // The flag follows membership on each run that gets here, so joining a party opens the window
    // and leaving closes it.
    if (windows.get().party_open != (party != nullptr)) {
        windows->party_open = party != nullptr;
    }
    if (party == nullptr) {
        return;
    }
    const bool is_owner = std::holds_alternative<PartyOwner::Player>(party->owner.value);

    // In the order of the ids: 0 entrusts, 1 kicks, 2 leaves, 3 opens the options.
    std::array<std::optional<engine::Response>, 4> buttons;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.visible.emplace_back(entrust_button, is_owner);
    bindings.visible.emplace_back(kick_button, is_owner);
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        bindings.response.emplace_back(entrust_button + static_cast<std::int32_t>(b), &buttons[b]);
    }
    bindings.gauge.emplace_back(party_level_gauge_id, GaugeBinding{0.5f, "50%"});
    // The window's callback draws the rows through this frame, so it must exist until show
    // returns.
    PartyFrame frame{s, *party, client_entity_list ? &*client_entity_list : nullptr, members, *selected_target};
    (void)s.window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings& b) {
        (void)hud_label_at(g, engine::Vec2{35.0f, 7.0f}, "Party", engine::Color32::black());
        (void)hud_label_at(g, engine::Vec2{17.0f, 34.0f}, "Party Level: 1", engine::Color32::white());
        draw_widget(s.party_level_gauge, g, b);
        for (std::size_t i = 0; i < party->members.size(); ++i) {
            draw_member_row(g, frame, i);
        }
    });

    // Looked up after the rows are drawn, so a row clicked in this frame already counts.
    const vosk_game_common::PartyMemberInfo* selected = selected_party_member(s, *party);
    // Leaders can neither kick themselves nor hand the party to themselves; the player's unique id
    // is compared with the member's character id.
    if (is_owner && selected != nullptr && member_character_id(*selected) != info.unique_id) {
        if (clicked(buttons[1])) {
            send(game_connection, {cm::PartyKick{member_character_id(*selected)}});
        }
        // Kicking goes by character id and works for offline members, while handing over the lead
        // needs the entity id that online members alone have.
        const auto* online = std::get_if<vosk_game_common::PartyMemberInfoOnline>(&selected->value);
        if (online != nullptr && clicked(buttons[0])) {
            send(game_connection, {cm::PartyChangeOwner{online->entity_id}});
        }
    }
    if (clicked(buttons[2])) {
        send(game_connection, {cm::PartyLeave{}});
    }
    // Toggles, so a second click closes the options window again.
    if (clicked(buttons[3])) {
        windows->party_options_open = !windows.get().party_options_open;
    }
    constexpr std::array<const char*, 4> hover_texts = {"Entrust as Leader", "Kick Member", "Leave Party",
                                                        "Party Options"};
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        // A button that was not shown may have left no response, and then there is nothing to
        // attach a hover text to.
        if (buttons[b]) {
            engine::show_hover_text(*gui, *buttons[b], hover_texts[b]);
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_party_system)
