/*
 * Draws a window in which one entity of the world is chosen and handed to the entity inspector
 * widget. The system takes the window flags and the inspector state out of the world and passes
 * them, with the world, to the window function, which checks the open flag and then draws the
 * contents. The choice is held in DebugInspector, so it lasts between frames.
 */
#include "src/ui/debug/ui_debug_entity_inspector_system.hpp"

#include <optional>

#include <imgui.h>

#include "engine/gui/entity_inspector.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "src/components/client_entity.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/ui/debug/debug_window_placement.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

namespace {

// The one entity that carries T, or none.
template <class T>
std::optional<engine::Entity> single_with(engine::World& world) {
    std::optional<engine::Entity> found;
    int count = 0;
    world.for_each_entity([&](engine::Entity e) {
        if (world.has<T>(e)) {
            found = e;
            ++count;
        }
    });
    // With two carriers, found holds the last one visited, but the count of 2 discards it, so a
    // caller never gets an arbitrary pick.
    return count == 1 ? found : std::nullopt;
}

void draw_inspector_contents(engine::World& world, DebugInspector& inspector) {
    // A negative position turns text wrapping off until the pop at the end of this function, so
    // the two must stay paired.
    ImGui::PushTextWrapPos(-1.0f);
    if (ImGui::Button("Camera")) {
        // When there is not exactly one camera, or_else puts the present choice back and the
        // button changes nothing. The two buttons below work the same way.
        inspector.entity = single_with<engine::Camera3DTag>(world).or_else([&] { return inspector.entity; });
    }
    ImGui::SameLine();
    if (ImGui::Button("Player")) {
        inspector.entity = single_with<PlayerCharacter>(world).or_else([&] { return inspector.entity; });
    }
    ImGui::SameLine();
    if (ImGui::Button("Light")) {
        inspector.entity = single_with<engine::DirectionalLight>(world).or_else([&] { return inspector.entity; });
    }
    ImGui::Checkbox("Enable Picking (with P key)", &inspector.enable);
    ImGui::Separator();
    if (inspector.entity) {
        engine::entity_inspector_ui(world, *inspector.entity);
    }
    ImGui::PopTextWrapPos();
}

void draw_inspector_window(engine::World& world, UiStateDebugWindows& windows, DebugInspector& inspector) {
    if (!windows.object_inspector_open) {
        return;
    }
    // The pointer needs no test here, because the system has already returned if the resource is
    // absent.
    world.resource<engine::GuiContext>()->activate();
    place_debug_window(entity_inspector_window_place, entity_inspector_window_size);
    if (ImGui::Begin("Entity Inspector", &windows.object_inspector_open, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        draw_inspector_contents(world, inspector);
    }
    ImGui::End();
}

} // namespace

void ui_debug_entity_inspector_system(engine::World& world) {
    const engine::GuiContext* gui = world.resource<engine::GuiContext>();
    if (gui == nullptr || !gui->in_frame()) {
        return;
    }
    // The two resources are out of the world while the widget reads and writes the rest of it.
    world.with_resource_taken<UiStateDebugWindows>([](UiStateDebugWindows& windows, engine::World& rest) {
        // Nested, so that both resources are out at the same time and can be changed while the
        // world is also passed on.
        rest.with_resource_taken<DebugInspector>([&windows](DebugInspector& inspector, engine::World& others) {
            draw_inspector_window(others, windows, inspector);
        });
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_entity_inspector_system)
