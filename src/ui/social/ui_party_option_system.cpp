/*
 * Shows the party options window and applies its choices when they are confirmed. While the window
 * is closed, each run copies the party's rules and the configured gauge setting into the state;
 * while it is open, the widgets edit that copy and the party and settings stay untouched. Confirm
 * compares the copy with the current values, writes a changed gauge setting to the configuration,
 * sends changed rules to the server and closes the window. Without a loaded party layout or a
 * player in a party, nothing is drawn or copied.
 */
#include "src/ui/social/ui_party_option_system.hpp"

#include <array>
#include <optional>
#include <utility>

#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/hud/hud_text.hpp"

namespace vosk_client {

namespace {

using vosk_game_common::PartyItemSharing;
using vosk_game_common::PartyXpSharing;

constexpr std::int32_t party_option_close_button = 10;
constexpr std::int32_t confirm_button = 11;
constexpr std::int32_t item_radio_box = 34;
// The two radio ids of a group are consecutive, because the system adds the rule's index to the
// first one to find the selected button.
constexpr std::int32_t equal_loot_radio = 35;
constexpr std::int32_t acquisition_order_radio = 36;
constexpr std::int32_t xp_radio_box = 37;
constexpr std::int32_t equal_share_radio = 38;
constexpr std::int32_t by_level_radio = 39;
constexpr std::int32_t hp_gauge_checkbox = 40;

struct Label {
    engine::Vec2 at;
    const char* text;
};
// The array size is fixed: an eighth entry needs a larger count, and a count above the entries
// given would leave labels with a null text.
constexpr std::array<Label, 7> labels = {{
    {{20.0f, 38.0f}, "EXP Distribution:"},
    {{38.0f, 55.0f}, "Equal Share"},
    {{38.0f, 77.0f}, "Distributed by Level"},
    {{20.0f, 104.0f}, "Item Earning Priority:"},
    {{38.0f, 122.0f}, "Equal Loot Distribution"},
    {{38.0f, 144.0f}, "Acquisition Order"},
    {{38.0f, 182.0f}, "HP Gauge (Members)"},
}};

// Runs inside the window's draw callback. The Confirm caption takes its rectangle from the
// button's own position plus offset, so it follows the layout; if widget 11 is missing or not a
// button, that caption alone is left out.
void draw_labels(engine::GuiContext& gui, const Dialog& dialog) {
    for (const Label& label : labels) {
        (void)hud_label_at(gui, label.at, label.text, engine::Color32::black());
    }
    const Widget* widget = dialog.get_widget(confirm_button);
    if (const Button* confirm = widget != nullptr ? widget->as<Button>() : nullptr) {
        hud_label_in(
            gui,
            engine::Rect::from_min_size(engine::Vec2{confirm->x + confirm->offset_x, confirm->y + confirm->offset_y},
                                        engine::Vec2{confirm->width, confirm->height}),
            "Confirm", engine::Color32::black());
    }
}

} // namespace

// Sets no placement, since that depends on the party window's width, which the system reads before
// each show.
DialogWindow UiStatePartyOptionSystem::party_option_window() {
    DialogWindow window;
    window.title = "Party Options";
    window.dialog = DialogInstance("DLGPARTYOPTION.XML");
    return window;
}

void ui_party_option_system(engine::Persistent<UiStatePartyOptionSystem> state, engine::Write<UiStateWindows> windows,
                            engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                            PartyOptionPlayerQuery parties, engine::MaybeWrite<Config> config,
                            engine::MaybeWrite<NameTagCache> name_tag_cache,
                            engine::MaybeRead<ConfigSaver> config_saver, engine::MaybeRead<UiResources> ui,
                            engine::Read<engine::Assets<Dialog>> dialogs,
                            engine::MaybeRead<GameConnection> game_connection) {
    if (!ui || !gui->in_frame()) {
        return;
    }
    const Dialog* party_dialog = dialogs->get(ui->dialog_party);
    UiStatePartyOptionSystem& s = *state;
    const Dialog* options = s.window.dialog.get_mut(*dialogs, *ui);
    // The party layout is needed even though it is not drawn here: its width decides where this
    // window stands.
    if (party_dialog == nullptr || !party_dialog->loaded || options == nullptr) {
        return;
    }
    auto found = parties.single();
    if (!found) {
        return;
    }
    const PartyInfo& party = *found;
    // Without a configuration the gauges count as switched on.
    const bool configured_gauge = config ? config.get().interface.party_hp_gauge : true;
    // Copying stops once the window is open, or each frame would overwrite what the player has
    // just picked. A rule with index 1 selects 35 + 1 = 36 for items or 38 + 1 = 39 for
    // experience.
    if (!windows.get().party_options_open) {
        s.item_sharing_radio = equal_loot_radio + static_cast<std::int32_t>(party.item_sharing);
        s.xp_sharing_radio = equal_share_radio + static_cast<std::int32_t>(party.xp_sharing);
        s.show_member_hp_gauge = configured_gauge;
        return;
    }
    const bool is_owner = std::holds_alternative<PartyOwner::Player>(party.owner.value);

    std::optional<engine::Response> close;
    std::optional<engine::Response> confirm;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.response.emplace_back(party_option_close_button, &close);
    bindings.response.emplace_back(confirm_button, &confirm);
    bindings.visible.emplace_back(confirm_button, true);
    bindings.radio.emplace_back(item_radio_box, &s.item_sharing_radio);
    bindings.radio.emplace_back(xp_radio_box, &s.xp_sharing_radio);
    // Members who do not lead the party see the current rules but cannot change them; the gauge
    // checkbox below is enabled for all.
    for (const std::int32_t radio : {equal_loot_radio, acquisition_order_radio, equal_share_radio, by_level_radio}) {
        bindings.enabled.emplace_back(radio, is_owner);
    }
    bindings.checkbox.emplace_back(hp_gauge_checkbox, &s.show_member_hp_gauge);
    bindings.enabled.emplace_back(hp_gauge_checkbox, true);
    // Against the left edge of the party window, which stands at the right edge of the screen.
    s.window.placement = WindowPlacement::anchored(engine::Vec2{1.0f, 0.5f}, engine::Vec2{-party_dialog->width, 0.0f});
    (void)s.window.show(*gui, *dialogs, *ui, nullptr, bindings,
                        [&](engine::GuiContext& g, DataBindings&) { draw_labels(g, *options); });

    // Nothing is undone here: the closed branch overwrites the dropped choices on the next run.
    if (engine::clicked(close)) {
        windows->party_options_open = false;
    }
    if (engine::clicked(confirm)) {
        if (config && s.show_member_hp_gauge != configured_gauge) {
            config->interface.party_hp_gauge = s.show_member_hp_gauge;
            // Asks the name tag cache to clear itself, because the tags it holds were made under
            // the old gauge setting.
            if (name_tag_cache) {
                name_tag_cache->clear_all = true;
            }
            // The saver may exist without a save function, so both are tested before the call.
            if (config_saver && config_saver->save) {
                config_saver->save(config.get());
            }
        }
        // Relies on the first rule of each enum having index 0, to match the addition above; an id
        // other than the first radio's reads as the second rule.
        const PartyItemSharing item = s.item_sharing_radio == equal_loot_radio ? PartyItemSharing::EqualLootDistribution
                                                                               : PartyItemSharing::AcquisitionOrder;
        const PartyXpSharing xp =
            s.xp_sharing_radio == equal_share_radio ? PartyXpSharing::EqualShare : PartyXpSharing::DistributedByLevel;
        // Both rules travel in one message, so a change to either sends the pair. The local party
        // is not altered here.
        if (item != party.item_sharing || xp != party.xp_sharing) {
            send_server_message(game_connection, vosk_game_common::ClientMessage{
                                                     vosk_game_common::client_message::PartyUpdateRules{item, xp}});
        }
        windows->party_options_open = false;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_party_option_system)
