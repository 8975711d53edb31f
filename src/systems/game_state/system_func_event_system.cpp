/*
 * Translates system function names into event dialogs through a fixed table of conversation files.
 * The system reads the events, looks each name up and either sends an OpenEventDialog with the
 * path found or logs a warning.
 */
#include "src/systems/game_state/system_func_event_system.hpp"

#include <array>
#include <utility>

#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

// Keep the array size equal to the number of rows: spare entries would have empty names, and an
// empty event name would then match one. The views point at string literals, so returned paths
// stay valid.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> conversations{{
    {"Lunar_Warp_Gate01", "3DDATA/EVENT/OBJECT001.CON"},
    {"mushroom", "3DDATA/EVENT/OBJECT002.CON"},
    {"sandglass", "3DDATA/EVENT/OBJECT003.CON"},
    {"horriblebook", "3DDATA/EVENT/OBJECT004.CON"},
    {"piramid01", "3DDATA/EVENT/OBJECT005.CON"},
    {"piramid03", "3DDATA/EVENT/OBJECT005.CON"},
    {"piramid02", "3DDATA/EVENT/OBJECT006.CON"},
    {"owl", "3DDATA/EVENT/OBJECT007.CON"},
    {"mana", "3DDATA/EVENT/OBJECT008.CON"},
    {"genzistone", "3DDATA/EVENT/OBJECT009.CON"},
}};

} // namespace

// A linear search with a case-sensitive match: "piramid01" and "piramid03" both give
// OBJECT005.CON, while "Owl" gives nothing.
std::optional<std::string_view> system_func_conversation(std::string_view name) noexcept {
    for (const auto& [func, path] : conversations) {
        if (func == name) {
            return path;
        }
    }
    return std::nullopt;
}

void system_func_event_system(engine::EventIn<SystemFuncEvent> events,
                              engine::EventOut<ConversationDialogEvent> conversations_out) {
    for (const SystemFuncEvent& event : events.read()) {
        if (const auto path = system_func_conversation(event.name)) {
            conversations_out.send(
                ConversationDialogEvent{ConversationDialogEvent::OpenEventDialog{std::string(*path)}});
        } else {
            vosk_core::logger("vosk_offline_client::system_func")
                .warn("Unimplemented system func function {}", event.name);
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::system_func_event_system)
