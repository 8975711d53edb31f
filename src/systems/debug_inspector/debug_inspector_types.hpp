#pragma once

// The game's component types in the inspector's reflection registry, in their fixed order: the
// first half (ids, stats and commands, A to D) then the second (E to Z). Two units, each compiling
// the reflection of its half.

#include "engine/app/app.hpp"

namespace vosk_client {

// Registers each type in the order given.
template <class... Ts>
void register_types(engine::App& app) {
    (app.register_type<Ts>(), ...);
}

void register_inspected_types_a_to_d(engine::App& app);
void register_inspected_types_e_to_z(engine::App& app);

} // namespace vosk_client
