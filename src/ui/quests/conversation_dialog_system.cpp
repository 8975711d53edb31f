/*
 * Shows a conversation whose checks, menus and answer actions are run by a Lua script from a
 * conversation file. Each queued event replaces the conversation held in the state. Opening one
 * loads the script, runs its check and generates the first page. From then on each frame tests
 * whether the talk should end, measures the page, draws it and handles the close button or a
 * chosen answer. An answer runs its action and then generates the next page in the same state, to
 * be laid out on the following frame.
 */
#include "src/ui/quests/conversation_dialog_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua_user_value_entity.hpp"
#include "src/scripting/lua_vm_context.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "src/ui/widgets/draw_text.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

spdlog::logger& con_log() {
    return vosk_core::logger("con");
}

spdlog::logger& system_log() {
    return vosk_core::logger("vosk_offline_client::conversation_dialog");
}

// Unscoped so that the names index the sprite array directly. The array is filled by position from
// `conversation_sprite_names`, so both must keep the same order.
enum Sprite : std::size_t { Top, Middle, Bottom, AnswerTop, AnswerMiddle, AnswerBottom };

constexpr engine::Color32 hovered_answer{0, 0, 255, 255};
// Used when measuring the answers and again when placing them; the two have to agree for the text
// to fit its background.
constexpr float answer_gap = 5.0f;

// The player's name and level for the texts' placeholders.
struct PlayerFacts {
    std::optional<std::string> name;
    std::optional<std::uint32_t> level;
};

// Both facts stay empty unless the query finds its single player. The tuple positions 1 and 7
// follow the order of components in `query_player` and must change with it.
PlayerFacts player_facts(ScriptFunctionContext& context) {
    auto player = context.query_player.single();
    if (!player) {
        return {};
    }
    return PlayerFacts{std::get<1>(*player).name, std::get<7>(*player).level};
}

// Bundles what a script call needs. It holds references only, so it must not outlive the system
// call whose parameters it refers to.
struct ScriptHost {
    ScriptFunctionResources& resources;
    ScriptFunctionContext& context;
    const LuaGameConstants& constants;
    const LuaGameFunctions& game_functions;
    const LuaQuestFunctions& quest_functions;

    [[nodiscard]] LuaVMContext vm_context() const {
        return LuaVMContext(resources, context, quest_functions, game_functions);
    }
};

// Goes through reading the file, filling the globals, running the script, its opening check and
// the first menu. A failure at one step gives no conversation, and the half-built state is
// dropped.
std::optional<ConversationDialogState> open_conversation(const ConversationDialogEvent& event,
                                                         const vosk_file_readers::VirtualFilesystem& vfs,
                                                         const ScriptHost& host) {
    const auto* npc = std::get_if<ConversationDialogEvent::OpenNpcDialog>(&event.value);
    // The event is taken to be one of two kinds: if it is not an NPC dialog, `std::get` expects an
    // event dialog and throws for anything else.
    const std::string& path =
        npc != nullptr ? npc->path : std::get<ConversationDialogEvent::OpenEventDialog>(event.value).path;
    auto con = vfs.read_file<vosk_file_readers::ConFile>(path);
    if (!con) {
        return std::nullopt;
    }
    ConversationDialogState state;
    state.con = std::move(*con);
    // Constants and functions become globals before the script's main chunk runs, because its
    // top-level code may already refer to them.
    for (const auto& [name, value] : host.constants.constants) {
        state.vm.set_global(name, value);
    }
    // Only the name goes into the VM. The function tables themselves travel with the
    // `LuaVMContext` handed to each call.
    for (const auto& [name, function] : host.game_functions.functions) {
        state.vm.set_global(name, lua4::Lua4Value::host_closure(name));
    }
    for (const auto& [name, function] : host.quest_functions.functions) {
        state.vm.set_global(name, lua4::Lua4Value::host_closure(name));
    }
    auto main = lua4::Lua4Function::from_bytes(state.con.script);
    if (!main) {
        return std::nullopt;
    }
    LuaVMContext vm_context = host.vm_context();
    // Running the main chunk is what defines the script's own functions. The check below is called
    // by global name, so it cannot come earlier.
    if (!state.vm.call_lua_function(vm_context, **main, {})) {
        return std::nullopt;
    }
    // An event dialog leaves the owner empty, which keeps the distance test from ending it and the
    // title at its default.
    if (npc != nullptr) {
        state.owner_entity = npc->npc;
    }
    state.owner = lua4::Lua4Value::user_data(LuaUserValueEntity{state.owner_entity});

    // The first message's condition decides whether the talk may open. With no messages, or no
    // function named there, nothing opens.
    if (state.con.messages.empty() || state.con.messages.front().condition_function.empty()) {
        return std::nullopt;
    }
    const std::string& check = state.con.messages.front().condition_function;
    const std::array<lua4::Lua4Value, 1> arguments{state.owner};
    auto results = state.vm.call_global_closure(vm_context, check, arguments);
    if (!results) {
        con_log().error("Error running conversation open script function {}: {}", check, results.error());
        return std::nullopt;
    }
    const std::int32_t value = conversation_result(*results);
    // The check has to return a positive number: 1 opens the talk, 0 or -1 refuses it. A refusal
    // is a normal outcome and is logged as a trace, unlike the script error above.
    if (value <= 0) {
        con_log().trace("Conversation check open function {} failed with value {}", check, value);
        return std::nullopt;
    }
    const PlayerFacts player = player_facts(host.context);
    // Menu 0 is the starting page. The name is passed as a pointer into `player`, which therefore
    // has to live until the call returns.
    if (!state.page.run_menu(state.vm, vm_context, state.con, state.owner, *host.resources.game_data, 0,
                             player.name ? &*player.name : nullptr, player.level)) {
        return std::nullopt;
    }
    return state;
}

std::optional<engine::Entity> player_entity(ConversationPlayerPositionQuery& player_position) {
    if (auto player = player_position.single()) {
        return std::get<0>(*player);
    }
    return std::nullopt;
}

// Leaving the game despawns the player; the player of the next session does not inherit the talk.
bool left_behind(const ConversationDialogState& conversation, ConversationPlayerPositionQuery& player_position) {
    // Both entities must be known for the talk to count as left behind. While no player exists it
    // stays, and it ends once a different one appears.
    const std::optional<engine::Entity> player = player_entity(player_position);
    return player && conversation.player && *player != *conversation.player;
}

// Measures on the x and y axes only, so a difference in height never ends a talk. An offset of 3
// and 4 gives a distance of 5, and exactly the maximum is still near enough. With no owner, or
// when either position can't be found, the answer is no.
bool walked_away(const ConversationDialogState& conversation, ConversationPlayerPositionQuery& player_position,
                 ConversationPositionQuery& positions) {
    if (!conversation.owner_entity) {
        return false;
    }
    auto player = player_position.single();
    auto owner = positions.get(*conversation.owner_entity);
    if (!player || !owner) {
        return false;
    }
    const engine::Vec3 a = std::get<1>(*player).position;
    const engine::Vec3 b = owner->get().position;
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy) > conversation_max_distance;
}

// Rows of a repeated sprite that hold `height`, at least 0. A sprite of no height (less than a
// point, as a sheet's bottom one above its top gives) adds none: its rows would add nothing to the
// window and, divided by, know no end.
int rows_for(float height, float row) {
    // Written as a negated comparison so that a NaN row height is turned away as well.
    if (!(row >= 1.0f) || !std::isfinite(height)) {
        return 0;
    }
    // Rounds up for whole numbers: a height of 50 with rows of 20 gives 69 / 20 = 3.45, so 3 rows;
    // 40 gives 59 / 20 = 2.95, so exactly 2; and 0 gives 0.95, so none.
    const float rows = std::trunc((height + row - 1.0f) / row);
    return rows > 0.0f ? static_cast<int>(rows) : 0;
}

struct PageLayout {
    engine::Galley message;
    int message_rows = 0;
    int answer_rows = 0;
    float height = 0.0f;
};

// Measures the page before anything is drawn, since the window's height depends on its text. It
// also stores a galley in each response, which `draw_content` dereferences without a test, so it
// must run first for each newly generated page.
PageLayout lay_out(engine::GuiContext& gui, ConversationDialogState& conversation,
                   const std::array<UiSprite, 6>& sprites, const Dialog& dialog) {
    PageLayout out;
    out.message = engine::layout_text(gui, conversation.page.message);
    out.message_rows = rows_for(out.message.size.y, sprites[Middle].height);
    float answers_height = 0.0f;
    for (GeneratedDialogResponse& response : conversation.page.responses) {
        response.galley = engine::layout_text(gui, response.text);
        answers_height += response.galley->size.y;
    }
    if (!conversation.page.responses.empty()) {
        // Gaps lie only between answers. The empty case is kept out because `size() - 1` is
        // unsigned and would wrap. Three answers 20 high make 60 + 2 * 5 = 70, which rows of 20
        // cover with 4.
        answers_height += answer_gap * static_cast<float>(conversation.page.responses.size() - 1);
    }
    out.answer_rows = rows_for(answers_height, sprites[AnswerMiddle].height);
    out.height = dialog.height + sprites[Top].height + static_cast<float>(out.message_rows) * sprites[Middle].height +
                 sprites[Bottom].height + sprites[AnswerTop].height +
                 static_cast<float>(out.answer_rows) * sprites[AnswerMiddle].height + sprites[AnswerBottom].height;
    return out;
}

// Takes the galley by value, so the recolouring is done on a copy and the stored answer keeps its
// own colours when the pointer leaves.
engine::Galley hovered(engine::Galley galley) {
    for (engine::LayoutSection& section : galley.sections) {
        section.format.color = hovered_answer;
    }
    return galley;
}

// Draws the body; returns the index of the answer clicked this frame.
std::optional<std::size_t> draw_content(engine::GuiContext& gui, const ConversationDialogState& conversation,
                                        const std::array<UiSprite, 6>& sprites, const PageLayout& layout,
                                        const std::string& title) {
    const engine::Vec2 origin = engine::area_origin(gui);
    engine::LayoutJob heading;
    heading.append(title, engine::TextFormat{engine::FontFamily::named("Ubuntu-M"), 14.0f, engine::Color32::white()});
    (void)DrawText::add_label_in(gui, engine::Rect::from_min_size({0.0f, 0.0f}, {350.0f, 20.0f}), std::move(heading));

    // Runs down the window relative to the area's origin; each sprite drawn by `put` moves it on.
    float y = 24.0f;
    float message_top = 0.0f;
    float answers_top = 0.0f;
    // Draws a sprite `times` times below one another, each overlapping the one before by one
    // point. From 24, three sprites 20 high land at 24, 43 and 62 and leave `y` at 81. Zero times
    // draws nothing and leaves `y` alone.
    auto put = [&](const UiSprite& sprite, int times = 1) {
        for (int i = 0; i < times; ++i) {
            sprite.draw(gui, origin + engine::Vec2{0.0f, y});
            y += sprite.height - 1.0f;
        }
    };
    put(sprites[Top]);
    // Taken between the top sprite and the middle rows, so the text begins where the stretchable
    // part does.
    message_top = y;
    put(sprites[Middle], layout.message_rows);
    put(sprites[Bottom]);
    put(sprites[AnswerTop]);
    answers_top = y + answer_gap;
    put(sprites[AnswerMiddle], layout.answer_rows);
    put(sprites[AnswerBottom]);

    // Text is painted after the whole background; earlier, the sprites would cover it.
    engine::paint_galley(gui, layout.message, origin + engine::Vec2{25.0f, message_top});
    std::optional<std::size_t> clicked;
    float answer_y = answers_top;
    for (std::size_t i = 0; i < conversation.page.responses.size(); ++i) {
        const engine::Galley& galley = *conversation.page.responses[i].galley;
        const engine::Vec2 at = origin + engine::Vec2{15.0f, answer_y};
        // The index in the id keeps the answers apart. The clickable rectangle is just the size of
        // the answer's text, not the full width of the window.
        const engine::Response response =
            engine::reserve(gui, fmt::format("conversation_answer_{}", i), engine::Rect::from_min_size(at, galley.size),
                            engine::Sense::Click);
        engine::paint_galley(gui, response.hovered ? hovered(galley) : galley, at);
        if (response.clicked) {
            clicked = i;
        }
        answer_y += galley.size.y + answer_gap;
    }
    return clicked;
}

// The highest number key 1 to 9 pressed this frame, as an answer index; none while a text field
// (the chat line) has the keyboard, so typing a number there picks nothing.
std::optional<std::size_t> number_key_answer(const engine::GuiContext& gui) {
    if (gui.wants_keyboard_input()) {
        return std::nullopt;
    }
    static constexpr std::array<engine::GuiKey, 9> keys{
        engine::GuiKey::Num1, engine::GuiKey::Num2, engine::GuiKey::Num3, engine::GuiKey::Num4, engine::GuiKey::Num5,
        engine::GuiKey::Num6, engine::GuiKey::Num7, engine::GuiKey::Num8, engine::GuiKey::Num9};
    std::optional<std::size_t> picked;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (gui.input().key_pressed(keys[i])) {
            // Key 1 gives index 0 and key 9 index 8. Whether the page has that many answers is
            // tested by the caller.
            picked = i;
        }
    }
    return picked;
}

} // namespace

void conversation_dialog_system(engine::Write<UiStateConversationDialog> state, engine::Write<engine::GuiContext> gui,
                                engine::EventBacklog<ConversationDialogEvent> events, ScriptFunctionContext context,
                                ScriptFunctionResources resources, ConversationPlayerPositionQuery player_position,
                                ConversationPositionQuery positions, ConversationNameQuery names,
                                engine::Read<LuaGameConstants> constants, engine::Read<LuaGameFunctions> game_functions,
                                engine::Read<LuaQuestFunctions> quest_functions, engine::MaybeRead<VfsResource> vfs,
                                engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs) {
    // Comes before the early returns, while the queue is emptied only further down, once the
    // dialog and its sprites are available.
    events.pull();
    if (!ui || !gui->in_frame()) {
        return;
    }
    Dialog* dialog = state->dialog.get_mut(*dialogs, *ui);
    if (dialog == nullptr) {
        return;
    }
    // Looked up once and stored only when all six are found. If one is missing, nothing is kept
    // and the lookup starts again on the next run.
    if (!state->sprites) {
        std::array<UiSprite, 6> found;
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto sprite = ui->get_sprite(0, conversation_sprite_names[i]);
            if (!sprite) {
                return;
            }
            found[i] = *sprite;
        }
        state->sprites = found;
    }

    const ScriptHost host{resources, context, *constants, *game_functions, *quest_functions};
    auto& queue = events.queue();
    // Each event drops the current conversation before trying to open its own, so the last one
    // decides. If two are queued and the second fails to open, none is left, even though the first
    // succeeded. Without a file system the event is still used up.
    while (!queue.empty()) {
        const ConversationDialogEvent event = std::move(queue.front());
        queue.pop_front();
        state->conversation.reset();
        if (vfs) {
            state->conversation = open_conversation(event, *vfs->vfs, host);
        }
        if (state->conversation) {
            // Remembers who began the talk, for `left_behind` to compare with on later frames.
            state->conversation->player = player_entity(player_position);
        }
    }
    if (!state->conversation) {
        return;
    }
    // Refers into the optional, so it is dead after a `reset`; that is why the resets below either
    // return or are the last thing done.
    ConversationDialogState& conversation = *state->conversation;
    if (left_behind(conversation, player_position) || walked_away(conversation, player_position, positions)) {
        state->conversation.reset();
        return;
    }

    const std::array<UiSprite, 6>& sprites = *state->sprites;
    const PageLayout layout = lay_out(*gui, conversation, sprites, *dialog);
    std::string title = "Event Dialog";
    if (conversation.owner_entity) {
        if (auto name = names.get(*conversation.owner_entity)) {
            title = name->get().name;
        }
    }

    const engine::Vec2 screen = gui->screen_size();
    engine::AreaOptions area;
    area.id = std::string(conversation_window_id);
    area.fixed_size = engine::Vec2{dialog->width, layout.height};
    // Centred; a page taller than the screen hangs from its top edge, so that the title, the
    // message and the close button stay in reach.
    area.fixed_pos =
        glm::max(engine::Vec2{screen.x / 2.0f - dialog->width / 2.0f, screen.y / 2.0f - layout.height / 2.0f},
                 engine::Vec2{0.0f});
    (void)engine::begin_area(*gui, area);
    // Bound by address and filled in while the dialog draws, so it has to outlive that call. It
    // stays empty if the button isn't drawn.
    std::optional<engine::Response> close;
    std::optional<std::size_t> clicked;
    DataBindings bindings;
    bindings.response.emplace_back(conversation_close_button_id, &close);
    dialog->draw(*gui, bindings, [&](engine::GuiContext& g, DataBindings&) {
        clicked = draw_content(g, conversation, sprites, layout, title);
    });
    engine::end_area(*gui);

    // Closing wins over an answer picked in the same frame, whose action then does not run.
    if (engine::clicked(close)) {
        state->conversation.reset();
        return;
    }
    // A mouse click goes before a number key. A number beyond the last answer is ignored by the
    // range test below.
    const std::optional<std::size_t> picked = clicked ? clicked : number_key_answer(*gui);
    if (!picked || *picked >= conversation.page.responses.size()) {
        return;
    }
    // A copy, because `run_menu` below works on the very page that holds the responses, and the
    // answer's `menu_index` is passed to it.
    const GeneratedDialogResponse answer = conversation.page.responses[*picked];
    LuaVMContext vm_context = host.vm_context();
    if (!answer.action_function.empty()) {
        const std::array<lua4::Lua4Value, 1> arguments{conversation.owner};
        auto results = conversation.vm.call_global_closure(vm_context, answer.action_function, arguments);
        // A failed action is only logged; the talk still moves on to the answer's menu.
        if (!results) {
            system_log().error("Error running conversation click action function {}: {}", answer.action_function,
                               results.error());
        }
    }
    // Read after the action has run, so that a name or level it changed directly shows up in the
    // next page's text.
    const PlayerFacts player = player_facts(context);
    // Generates the page for the chosen answer in place, with the same VM, so the script's globals
    // carry over from page to page. A false result ends the conversation.
    if (!conversation.page.run_menu(conversation.vm, vm_context, conversation.con, conversation.owner,
                                    *resources.game_data, answer.menu_index, player.name ? &*player.name : nullptr,
                                    player.level)) {
        state->conversation.reset();
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::conversation_dialog_system)
