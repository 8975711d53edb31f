/*
 * Runs the client's windows without a real game window: generated interface files go onto the test
 * device, scripted events drive the GUI, and the last frame can be rendered into pixels. The input
 * methods only append to the queue in `ScriptedGuiInput`, so nothing happens until a frame is
 * stepped. In that frame the queue is handed over in PreUpdate, and PostUpdate closes the GUI
 * frame after the drag system has run. Tests that depend on dialog layouts call `load()` first,
 * then alternate input and frames, and finally inspect window rectangles or drawn pixels.
 */
#include "src/tests/ui/window_test_app.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include "engine/app/state.hpp"
#include "engine/gpu/context.hpp"
#include "engine/gpu/device.hpp"
#include "engine/gpu/texture.hpp"
#include "src/core/app_state.hpp"
#include "src/core/system_sets.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/system_func_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/world_time.hpp"
#include "src/scripting/vosk_scripting_plugin.hpp"
#include "src/ui/shell/load_dialog_sprites_system.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_windows_plugin.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/gui_frame_pixels.hpp"
#include "testing/sample_data/dialog_files.hpp"
#include "testing/sample_data/image_files.hpp"
#include "testing/sample_data/ui_files.hpp"

namespace vosk_client::test {

namespace {

// Opens the GUI frame with a fixed 1/60 s step, the same step `frame()` gives the app, so GUI
// timing doesn't depend on how fast the test runs.
void scripted_gui_begin_frame(engine::Write<engine::GuiContext> gui, engine::Write<ScriptedGuiInput> input) {
    gui->begin_frame(engine::GuiFrameInput{input->screen, 1.0f / 60.0f, std::move(input->next)});
    // A moved-from vector is valid but its content is unspecified; clearing it guarantees that no
    // event is delivered a second time in the next frame.
    input->next.clear();
}

void scripted_gui_end_frame(engine::Write<engine::GuiContext> gui) {
    gui->end_frame();
}

// Plain and sRGB RGBA8 both map to the sRGB texture format, so their bytes are read as sRGB
// colours either way. A format outside this list gives nothing, and `draw_png` then has no view
// for that image.
std::optional<engine::gpu::TextureFormat> texture_format(engine::ImageFormat format) {
    switch (format) {
    case engine::ImageFormat::Rgba8:
    case engine::ImageFormat::Rgba8Srgb:
        return engine::gpu::TextureFormat::Rgba8Srgb;
    case engine::ImageFormat::Bc1:
        return engine::gpu::TextureFormat::Bc1Srgb;
    case engine::ImageFormat::Bc2:
        return engine::gpu::TextureFormat::Bc2Srgb;
    case engine::ImageFormat::Bc3:
        return engine::gpu::TextureFormat::Bc3Srgb;
    default:
        return std::nullopt;
    }
}

} // namespace

std::array<int, 3> WindowPixels::at(engine::Vec2 p) const {
    // Pixels are stored row by row, four bytes each, and fractions of the point are cut off. At
    // width 1024, the point (10.7, 2) gives (2 × 1024 + 10) × 4 = 8232. The point must lie inside
    // the image.
    const std::size_t i = (static_cast<std::size_t>(p.y) * width + static_cast<std::size_t>(p.x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

int WindowPixels::bright(const engine::Rect& rect) const {
    int n = 0;
    // Samples one pixel per whole step from the minimum; the maximum edge is excluded, so x from
    // 10 to 13 reads 10, 11 and 12. An empty rectangle, such as `window_rect` returns for an
    // undrawn window, counts 0.
    for (float y = rect.min.y; y < rect.max.y; y += 1.0f) {
        for (float x = rect.min.x; x < rect.max.x; x += 1.0f) {
            const auto c = at({x, y});
            // All three channels must exceed 200, so a saturated colour such as pure red is not
            // counted, and neither is a grey of exactly 200.
            n += (c[0] > 200 && c[1] > 200 && c[2] > 200) ? 1 : 0;
        }
    }
    return n;
}

WindowTestApp::WindowTestApp(const std::function<void(engine::TestApp&)>& setup, AppState state) {
    vosk_testing_sample_data::SampleDataTree tree;
    vosk_testing_sample_data::add_ui_files(tree);
    vosk_testing_sample_data::add_dialog_files(tree);
    vosk_testing_sample_data::add_image_files(tree);
    // The files are in place before the first frame runs, so the asset loads started by the UI
    // systems can find them.
    vosk_testing_sample_data::add_to_device(tree, *device);

    // Ordered after the UI resource update so that it works on what that system produced in the
    // same frame.
    add_systems(engine::Update, engine::system<&load_dialog_sprites_system>().after(&update_ui_resources));
    init_resource<ScriptedGuiInput>();
    init_resource<SelectedTarget>();
    add_systems(engine::PreUpdate, engine::system<&scripted_gui_begin_frame>());
    add_systems(engine::PostUpdate, engine::system<&scripted_gui_end_frame>());
    add_event<UiSoundEvent>();
    add_event<ChatboxEvent>();
    add_event<MessageBoxEvent>();
    add_event<NumberInputDialogEvent>();
    // What the item and skill windows reach, and the drag system that resolves a drag let go of
    // over the 3D view.
    add_event<PlayerCommandEvent>();
    init_resource<UiStateDragAndDrop>();
    add_event<engine::WindowFocused>();
    // The drag system has to run while the GUI frame is still open, hence the explicit order
    // before the system that ends it.
    add_systems(engine::PostUpdate, engine::system<&ui_drag_and_drop_system>().before(&scripted_gui_end_frame));
    // What the conversation window's scripts reach.
    add_event<ConversationDialogEvent>();
    add_event<BankEvent>();
    add_event<NpcStoreEvent>();
    add_event<ClanDialogEvent>();
    add_event<SystemFuncEvent>();
    // What the party windows read and change.
    add_event<PartyEvent>();
    init_resource<ClientEntityList>();
    init_resource<NameTagCache>();
    insert_resource(GameData{});
    insert_resource(WorldTime(vosk_data::WorldTicks(0), std::chrono::nanoseconds{0}));
    add_plugin(VoskScriptingPlugin{});
    add_state<AppState>(state);
    add_plugin(UiWindowsPlugin{});
    configure_client_sets(*this);
    // Runs after everything above is registered, so a test's setup can build on those resources
    // and events. An empty function is skipped, because calling one would throw.
    if (setup) {
        setup(*this);
    }
}

void WindowTestApp::load() {
    const auto all_loaded = [](engine::TestApp& a) {
        const UiResources* ui = a.world().resource<UiResources>();
        const auto& dialogs = *a.world().resource<engine::Assets<Dialog>>();
        // `all_of` is true for an empty list, so the `loaded` flag must hold as well; otherwise
        // the wait could end before any dialog file is listed.
        return ui != nullptr && ui->loaded &&
               std::all_of(ui->dialog_files.begin(), ui->dialog_files.end(), [&](const auto& entry) {
                   const Dialog* dialog = dialogs.get(entry.second);
                   return dialog != nullptr && dialog->loaded;
               });
    };
    const auto loaded = run_until(all_loaded, 30);
    // A failed ASSERT returns only from this method. The calling test goes on unless it checks for
    // a fatal failure itself.
    ASSERT_TRUE(loaded) << "the generated layouts load: " << loaded.error().full_text();
}

// Queues press and release together, so a single frame receives the whole keystroke. Both events
// carry the modifiers, which means no separate event for the modifier key is sent.
void WindowTestApp::key(engine::KeyCode physical, engine::GuiModifiers modifiers) {
    auto& next = world().resource_mut<ScriptedGuiInput>()->next;
    const std::optional<engine::GuiKey> key = engine::gui_key_of(physical);
    next.emplace_back(engine::GuiKeyEvent{physical, key, true, false, modifiers});
    next.emplace_back(engine::GuiKeyEvent{physical, key, false, false, modifiers});
}

void WindowTestApp::type(std::string text) {
    world().resource_mut<ScriptedGuiInput>()->next.emplace_back(engine::GuiTextEvent{std::move(text)});
}

void WindowTestApp::move(engine::Vec2 position) {
    world().resource_mut<ScriptedGuiInput>()->next.emplace_back(engine::GuiPointerMoved{position});
}

void WindowTestApp::resize(engine::Vec2 screen) {
    // Unlike the queued events, the size persists over frames. `draw_png` reads it directly, so
    // step a frame after resizing to have the GUI laid out at the size it is drawn with.
    world().resource_mut<ScriptedGuiInput>()->screen = screen;
}

engine::Vec2 WindowTestApp::screen() {
    return world().resource<ScriptedGuiInput>()->screen;
}

void WindowTestApp::frame() {
    const auto stepped = step(1.0 / 60.0);
    ASSERT_TRUE(stepped) << stepped.error().full_text();
}

void WindowTestApp::frames(int n) {
    for (int i = 0; i < n; ++i) {
        frame();
    }
}

// The pointer arrives a frame before the press, so the widget below is already hovered when the
// button goes down. Press and release fall in separate frames so that the GUI sees the button held
// in between.
void WindowTestApp::click(engine::Vec2 position) {
    move(position);
    frame();
    world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, true});
    frame();
    world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, false});
    frame();
}

// Takes seven frames: move, press with Ctrl, release, text, and three from Enter on.
void WindowTestApp::type_into_field(engine::Vec2 at, const std::string& text) {
    const std::optional<engine::GuiKey> ctrl_key = engine::gui_key_of(engine::KeyCode::LeftCtrl);
    move(at);
    frame();
    auto& next = world().resource_mut<ScriptedGuiInput>()->next;
    // Ctrl is queued ahead of the button so that it already counts as held when the press is
    // handled; Dear ImGui turns a slider into a text field only on a Ctrl + click.
    next.emplace_back(
        engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, ctrl_key, true, false, engine::GuiModifiers{.ctrl = true}});
    next.emplace_back(engine::GuiPointerButton{engine::MouseButton::Left, true});
    frame();
    world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, false});
    // Ctrl must be up before the text comes, since Dear ImGui text fields ignore characters typed
    // while it is held.
    world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, ctrl_key, false, false, {}});
    frame();
    type(text);
    frame();
    key(engine::KeyCode::Enter);
    // The first of these frames delivers Enter; the other two run without input.
    frames(3);
}

engine::Rect WindowTestApp::window_rect(std::string_view id) {
    // `FindWindowByName` searches Dear ImGui's current context, so this app's own has to be made
    // current first.
    gui().activate();
    // Dear ImGui identifies a name by its part from ### on, so this finds a window whatever title
    // it shows before that mark. A window named by the bare id has a different identity and needs
    // the second lookup.
    const std::string name = std::string(id) + "###" + std::string(id);
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (window == nullptr) {
        window = ImGui::FindWindowByName(std::string(id).c_str());
    }
    // Dear ImGui keeps a window's record after the window stops being submitted, so finding it
    // isn't enough; `Active` tells whether it was part of the last frame.
    if (window == nullptr || !window->Active) {
        return engine::Rect{engine::Vec2{0.0f}, engine::Vec2{0.0f}};
    }
    return engine::Rect::from_min_size(engine::Vec2{window->Pos.x, window->Pos.y},
                                       engine::Vec2{window->Size.x, window->Size.y});
}

// Each call creates its own context and device and uploads the images the frame uses. Failure to
// create either is returned as an error before anything is drawn or written.
vosk_core::Result<WindowPixels> WindowTestApp::draw_png(std::string_view name) {
    auto context = engine::gpu::create_surfaceless_context();
    if (!context) {
        return std::unexpected(context.error());
    }
    auto gpu = engine::gpu::Device::create(**context);
    if (!gpu) {
        return std::unexpected(gpu.error());
    }
    engine::GuiContext& g = gui();
    // Owns the uploaded textures, because the views hold only their GL ids; it must outlive the
    // draw call. Being declared after the context and the device, it is destroyed before them.
    std::map<std::uint64_t, engine::gpu::Texture> textures;
    const auto& images = *world().resource<engine::Assets<engine::Image>>();
    const auto width = static_cast<std::uint32_t>(screen().x);
    const auto height = static_cast<std::uint32_t>(screen().y);
    const auto image_view = [&](engine::TextureId texture,
                                std::uint32_t sampler) -> std::optional<engine::GpuImageView> {
        // The key is the texture alone, so an image drawn with two samplers is uploaded once and
        // only the view differs.
        if (auto found = textures.find(texture.value); found != textures.end()) {
            return engine::GpuImageView{found->second.id(), sampler};
        }
        const engine::Handle<engine::Image>* handle = g.texture_image(texture);
        const engine::Image* image = handle != nullptr ? images.get(*handle) : nullptr;
        const auto format = image != nullptr ? texture_format(image->format) : std::nullopt;
        // Covers a texture id without an image, an image not in the assets, an unsupported format
        // and an image without pixel data.
        if (!format || image->mips.empty()) {
            return std::nullopt;
        }
        engine::gpu::Texture created = engine::gpu::Texture::create(
            engine::gpu::TextureDesc{image->width, image->height, 1, false, 1, 1, *format});
        created.upload(0, 0, image->mips.front());
        // The id is read before the texture is moved into the map, as a moved-from object can't be
        // relied on for it.
        const std::uint32_t gl_id = created.id();
        textures.emplace(texture.value, std::move(created));
        return engine::GpuImageView{gl_id, sampler};
    };
    WindowPixels pixels{
        width, height,
        vosk_testing_render::draw_gui_frame(**gpu, g, {width, height, {0.1f, 0.15f, 0.2f, 1.0f}}, image_view)};
    vosk_testing_files::write_png_for_a_look(name, width, height, pixels.rgba);
    return pixels;
}

} // namespace vosk_client::test
