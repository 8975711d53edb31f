#pragma once

// Counts every running cooldown down by the frame time; one that has no more than the frame time
// left ends. Skill and skill-group keys stay in their maps with an empty slot.

#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/cooldowns.hpp"

namespace vosk_client {

void cooldown_system(engine::Read<engine::Time> time, engine::Query<engine::Data<Cooldowns&>> cooldowns);

// One slot advanced by `dt`.
void count_down(CooldownSlot& slot, std::chrono::nanoseconds dt) noexcept;

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::cooldown_system)
