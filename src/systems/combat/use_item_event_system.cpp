/*
 * Handles item-use events on the client by showing the consumable's visual effect and starting its
 * potions. For each event the system looks up the user and the item, sends an effect request, then
 * hands the status components to apply_potions. That function follows the item's status effect to
 * the effects it refers to and asks potion_may_apply about each before starting it. Events that
 * fail a lookup are dropped, not kept for a later frame.
 */
#include "src/systems/combat/use_item_event_system.hpp"

#include <chrono>

#include "src/systems/effects/effect_requests.hpp"

namespace vosk_client {

namespace {

using vosk_data::StatusEffectData;

// Starts every potion the consumable's status effect names, by the rules of re-application.
void apply_potions(const vosk_data::ConsumableItemData& item, const vosk_data::StatusEffectDatabase& database,
                   engine::Clock::time_point now, vosk_game_common::StatusEffects& effects,
                   vosk_game_common::StatusEffectsRegen& regen) {
    if (!item.apply_status_effect) {
        return;
    }
    const StatusEffectData* status_effect = database.get_status_effect(item.apply_status_effect->first);
    if (status_effect == nullptr) {
        return;
    }
    const std::int64_t total_value = item.apply_status_effect->second;
    for (const auto& [referenced_id, rate] : status_effect->apply_status_effects) {
        const StatusEffectData* referenced = database.get_status_effect(referenced_id);
        // A zero rate is skipped because the duration below divides by it.
        if (referenced == nullptr || rate == 0) {
            continue;
        }
        const auto& active = effects.active[static_cast<std::size_t>(referenced->status_effect_type)];
        if (!potion_may_apply(*referenced, active)) {
            continue;
        }
        // Multiplying before dividing keeps fractions of a second: a total of 50 at rate 40 gives
        // 50,000,000 / 40 = 1,250,000 microseconds, or 1.25 s, where dividing first would give 1
        // s.
        const std::chrono::microseconds duration{total_value * 1'000'000 / rate};
        effects.apply_potion(regen, *referenced, now + duration, static_cast<std::int32_t>(total_value), rate);
    }
}

} // namespace

bool potion_may_apply(const vosk_data::StatusEffectData& status_effect,
                      const std::optional<vosk_game_common::ActiveStatusEffect>& active) noexcept {
    if (!active) {
        return true;
    }
    // A running effect gives way only if flag_2 is set and its value is at most value_9. With
    // value_9 at 50, a running 50 may be replaced and a running 51 may not.
    return status_effect.flag_2 &&
           static_cast<std::int64_t>(active->value) <= static_cast<std::int64_t>(status_effect.value_9);
}

void use_item_event_system(engine::EventIn<UseItemEvent> events, engine::EventOut<SpawnEffectEvent> effects,
                           engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                           UseItemUserQuery users) {
    for (const UseItemEvent& event : events.read()) {
        auto user = users.get(event.entity);
        if (!user || !game_data || !game_data->item_database ||
            event.item.item_type != vosk_data::ItemType::Consumable) {
            continue;
        }
        const vosk_data::ConsumableItemData* item =
            game_data->item_database->get_consumable_item(event.item.item_number);
        if (item == nullptr) {
            continue;
        }
        // Sent before and apart from the potion, so an item without a status effect, or a missing
        // status effect database, still shows its effect.
        if (item->use_effect_id) {
            effects.send(effect_on(event.entity, effect_file(vosk_data::EffectFileId((*item->use_effect_id).get()))));
        }
        if (game_data->status_effect_database) {
            auto& [status_effects, regen, player, transform] = *user;
            apply_potions(*item, *game_data->status_effect_database, time->frame_instant(), *status_effects, *regen);
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::use_item_event_system)
