// Damage, skill effects, ability values, stats, levels, status-effect ends, speed, experience and
// item use from the server.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "src/bundles/ability_values.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/pending_combat.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
using Calculator = std::shared_ptr<const vosk_game_zarn::AbilityValueCalculator>;

// Returns a reference, so that the caller can read the old value and write the new one through the
// same name. Sense is returned after the switch, which also gives a value outside the enumeration
// a stat to refer to.
std::int32_t& basic_stat(gc::BasicStats& stats, gc::BasicStatType type) {
    switch (type) {
    case gc::BasicStatType::Strength:
        return stats.strength;
    case gc::BasicStatType::Dexterity:
        return stats.dexterity;
    case gc::BasicStatType::Intelligence:
        return stats.intelligence;
    case gc::BasicStatType::Concentration:
        return stats.concentration;
    case gc::BasicStatType::Charm:
        return stats.charm;
    case gc::BasicStatType::Sense:
        break;
    }
    return stats.sense;
}

// Health and mana to their maxima for `level`, for characters only.
void refill(engine::EntityWorld& world, const Calculator& calculator, gc::Level level) {
    const auto* stats = world.get<gc::BasicStats>();
    const auto* info = world.get<gc::CharacterInfo>();
    const auto* equipment = world.get<gc::Equipment>();
    const auto* skills = world.get<gc::SkillList>();
    const auto* effects = world.get<gc::StatusEffects>();
    // One missing part is enough to leave health and mana as they are. Monsters and NPCs are
    // spawned without character info, so they stop here.
    if (!calculator || !stats || !info || !equipment || !skills || !effects) {
        return;
    }
    // Calculated anew for the given level instead of read from the entity's ability values, which
    // may still belong to the old level.
    const gc::AbilityValues values = calculator->calculate(*info, level, *equipment, *stats, *skills, *effects);
    if (auto* health = world.get_mut<gc::HealthPoints>()) {
        // The adjustment is part of the maximum: 1000 with an adjustment of 200 refills to 1200.
        // The saturating sum cannot overflow.
        health->hp = vosk_core::saturating_add(values.max_health, values.adjust.max_health);
    }
    if (auto* mana = world.get_mut<gc::ManaPoints>()) {
        mana->mp = vosk_core::saturating_add(values.max_mana, values.adjust.max_mana);
    }
}

// A slot that was empty takes the received item whole; an absent item empties it; otherwise
// `merge` moves the received fields into the kept item.
template <class Item, std::size_t N, class Merge>
void update_slot(std::array<std::optional<Item>, N>& slots, std::size_t index, std::optional<Item> item, Merge merge) {
    // The index is cast from a value in the message, so one beyond the array is ignored instead of
    // writing outside it.
    if (index >= N) {
        return;
    }
    std::optional<Item>& slot = slots[index];
    if (!slot || !item) {
        // One assignment serves both cases: an empty optional clears the slot and a full one fills
        // it. With both sides empty nothing changes.
        slot = std::move(item);
    } else {
        merge(*slot, *item);
    }
}

// Fields not listed here, such as life, keep the value of the item already in the slot, even when
// the item reference changes.
void merge_equipment(gc::EquipmentItem& kept, const gc::EquipmentItem& received) {
    kept.item = received.item;
    kept.gem = received.gem;
    kept.grade = received.grade;
    kept.has_socket = received.has_socket;
}

// Shared by the ammo, equipment and vehicle handlers, which differ just in the array they update
// and in how they merge. An entity without equipment is left alone.
template <class Update>
void queue_equipment_step(GameMessageContext& context, gc::ClientEntityId id, Update update) {
    // The step owns its update, so it does not depend on the handler's local variables. It is
    // mutable so that an update that changes its own captures can be called too.
    context.entity_step(id, [update = std::move(update)](engine::EntityWorld& world) mutable {
        if (auto* equipment = world.get_mut<gc::Equipment>()) {
            update(*equipment);
        }
    });
}

// Ends the effects the message no longer lists; the potions' last values become health and mana.
void end_status_effects(engine::EntityWorld& world, const sm::UpdateStatusEffects& message) {
    // Filled when a potion effect ends and written after the loops. Staying empty means that no
    // such effect ended, which is different from a value of zero.
    std::optional<std::int32_t> health;
    std::optional<std::int32_t> mana;
    const auto& values = message.updated_values;
    if (const auto* effects = world.get<gc::StatusEffects>()) {
        for (std::size_t i = 0; i < effects->active.size(); ++i) {
            // Passes over effects that are not active and those the message still lists. An effect
            // that is listed but not active here is not started by this function.
            if (!effects->active[i] || message.status_effects[i]) {
                continue;
            }
            // Mutable access is asked for only once an effect really has to end, so a message that
            // ends nothing does not touch the component for writing.
            auto* ended = world.get_mut<gc::StatusEffects>();
            ended->active[i].reset();
            ended->expire_times[i].reset();
            // An effect's position in the array is its type number.
            const auto type = static_cast<vosk_data::StatusEffectType>(i);
            // Health takes the first value and mana the last. With the values 300 and 120, an
            // ended health potion sets 300 and an ended mana potion 120. With a single value,
            // either one takes that value.
            if (type == vosk_data::StatusEffectType::IncreaseHp && !values.empty()) {
                health = values.front();
            } else if (type == vosk_data::StatusEffectType::IncreaseMp && !values.empty()) {
                mana = values.back();
            }
        }
    }
    // Regenerations are compared with the message on their own, so one is cleared even when its
    // slot had no active effect.
    if (const auto* regen = world.get<gc::StatusEffectsRegen>()) {
        for (std::size_t i = 0; i < regen->regens.size(); ++i) {
            if (regen->regens[i] && !message.status_effects[i]) {
                world.get_mut<gc::StatusEffectsRegen>()->regens[i].reset();
            }
        }
    }
    // Without a final value the component is not even looked up, and the current health stays.
    if (auto* points = health ? world.get_mut<gc::HealthPoints>() : nullptr) {
        points->hp = *health;
    }
    if (auto* points = mana ? world.get_mut<gc::ManaPoints>() : nullptr) {
        points->mp = *mana;
    }
}

} // namespace

// Queues the damage on the defender instead of lowering its health here. The defender must be
// known, while an unknown attacker is passed on as empty and the damage still counts.
void handle(GameMessageContext& context, sm::DamageEntity message) {
    const auto defender = context.resolve(message.defender_entity_id);
    if (!defender) {
        return;
    }
    const auto attacker = context.resolve(message.attacker_entity_id);
    // The first test is needed because two empty optionals compare equal: without it, an unknown
    // attacker would count as the player whenever there is no player entity.
    const bool by_player = attacker && attacker == context.player();
    context.commands.entity(*defender).add([attacker, by_player, message](engine::EntityWorld& world) {
        if (auto* pending = world.get_mut<PendingDamageList>()) {
            pending->entries.push_back(PendingDamage{attacker, message.damage, 0.0f, message.from_skill,
                                                     message.is_killed, message.is_immediate});
        }
        const auto* name = world.get<ClientEntityName>();
        // The line is sent when this step runs, without waiting for the queued damage to be used.
        // A defender without a name gets no line.
        if (message.is_killed && by_player && name != nullptr) {
            send_system_line(world.world(), fmt::format("You have succeeded in hunting {}", name->name));
        }
    });
}

// Leaves a record on both sides: the target gets the pending effect, and the caster gets the
// target. A caster that is not in view just loses its half.
void handle(GameMessageContext& context, sm::ApplySkillEffect message) {
    const auto target = context.resolve(message.entity_id);
    if (!target) {
        return;
    }
    const auto caster = context.resolve(message.caster_entity_id);
    context.commands.entity(*target).add([caster, message](engine::EntityWorld& world) {
        if (auto* effects = world.get_mut<PendingSkillEffectList>()) {
            effects->entries.push_back(PendingSkillEffect{caster, 0.0f, message.caster_intelligence,
                                                          message.effect_success, message.skill_id});
        }
        // This step gives access to the target, so the caster's list has to be reached through the
        // whole world. The list can be absent even when the caster was resolved.
        auto* targets = caster ? world.world().get_mut<PendingSkillTargetList>(*caster) : nullptr;
        if (targets != nullptr) {
            targets->entries.push_back(PendingSkillTarget{world.id()});
        }
    });
}

void handle(GameMessageContext& context, sm::UpdateAbilityValueAdd message) {
    // Without a player entity there is nothing to change, and the chat line is left out as well.
    if (!context.player()) {
        return;
    }
    // In 64 bits: the magnitude of the smallest 32-bit value does not fit 32 bits.
    const std::int64_t value = message.value;
    // The word carries the sign, so the number is printed without it: -5 gives "decreased by 5".
    // Zero reads as an increase by 0.
    context.system_line(fmt::format("Ability {} has {} by {}.", message.ability_type,
                                    value >= 0 ? "increased" : "decreased", value >= 0 ? value : -value));
    // The value goes on with its sign, so a decrease is added as a negative amount.
    context.player_step([message](engine::EntityWorld& world) {
        ability_values_add_value_exclusive(message.ability_type, message.value, world.world(), world.id());
    });
}

void handle(GameMessageContext& context, sm::UpdateAbilityValueSet message) {
    if (!context.player()) {
        return;
    }
    context.system_line(fmt::format("Ability {} has been changed to {}.", message.ability_type, message.value));
    // Replaces the value instead of adding to it, so applying the same message twice gives the
    // same value.
    context.player_step([message](engine::EntityWorld& world) {
        ability_values_set_value_exclusive(message.ability_type, message.value, world.world(), world.id());
    });
}

// A rise of exactly one point costs stat points; any other new value is free.
void handle(GameMessageContext& context, sm::UpdateBasicStat message) {
    context.player_step([message, calculator = context.game_data.ability_value_calculator](engine::EntityWorld& world) {
        auto* stats = world.get_mut<gc::BasicStats>();
        if (stats == nullptr) {
            return;
        }
        std::int32_t& stat = basic_stat(*stats, message.basic_stat_type);
        std::optional<std::uint32_t> cost;
        // Compared in 64 bits because adding 1 to the largest 32-bit stat would overflow. Going
        // from 15 to 16 has a cost, going from 15 to 17 has none.
        if (calculator && std::int64_t{message.value} == std::int64_t{stat} + 1) {
            // Has to come before the new value is stored, because the calculator reads the cost
            // from the stats as they were. It can return no cost, and then no points are taken.
            cost = calculator->calculate_basic_stat_increase_cost(*stats, message.basic_stat_type);
        }
        stat = message.value;
        if (auto* points = cost ? world.get_mut<gc::StatPoints>() : nullptr) {
            // The points are unsigned, so no more is taken than there is: 2 points with a cost of
            // 3 leave 0 instead of wrapping round.
            points->points -= std::min(points->points, *cost);
        }
    });
}

// When both sides hold ammo, just the item reference is replaced and the quantity in the slot is
// kept.
void handle(GameMessageContext& context, sm::UpdateAmmo message) {
    queue_equipment_step(context, message.entity_id, [message](gc::Equipment& equipment) {
        update_slot(equipment.equipped_ammo, static_cast<std::size_t>(message.ammo_index), message.item,
                    [](gc::StackableItem& kept, const gc::StackableItem& received) { kept.item = received.item; });
    });
}

void handle(GameMessageContext& context, sm::UpdateEquipment message) {
    queue_equipment_step(context, message.entity_id, [message](gc::Equipment& equipment) {
        update_slot(equipment.equipped_items, static_cast<std::size_t>(message.equipment_index), message.item,
                    merge_equipment);
    });
}

void handle(GameMessageContext& context, sm::UpdateVehiclePart message) {
    queue_equipment_step(context, message.entity_id, [message](gc::Equipment& equipment) {
        update_slot(equipment.equipped_vehicle, static_cast<std::size_t>(message.vehicle_part_index), message.item,
                    merge_equipment);
    });
}

void handle(GameMessageContext& context, sm::UpdateLevel message) {
    const auto entity = context.resolve(message.entity_id);
    if (!entity) {
        return;
    }
    // Sent with the new level, whereas the event for other entities leaves it empty because their
    // message has none.
    context.client_entity_events.send(ClientEntityEvent{ClientEntityEvent::LevelUp{*entity, message.level.level}});
    context.commands.entity(*entity).insert(message.level, message.experience_points, message.stat_points,
                                            message.skill_points);
    // Queued after the insert, so the new level and points are requested first. The level is
    // captured from the message, and the calculator pointer is copied into the step.
    context.commands.entity(*entity).add(
        [level = message.level, calculator = context.game_data.ability_value_calculator](engine::EntityWorld& world) {
            refill(world, calculator, level);
        });
}

// The player's own level comes with `UpdateLevel`.
void handle(GameMessageContext& context, sm::LevelUpEntity message) {
    const auto& player_id = context.entity_list().local_player_id;
    // Compares the server ids, so the check does not depend on the player's entity being resolved.
    // Without it, a player who gets both messages would be raised one level too many.
    if (player_id && *player_id == message.entity_id) {
        return;
    }
    const auto entity = context.resolve(message.entity_id);
    if (!entity) {
        return;
    }
    context.client_entity_events.send(ClientEntityEvent{ClientEntityEvent::LevelUp{*entity, std::nullopt}});
    context.commands.entity(*entity).add(
        [calculator = context.game_data.ability_value_calculator](engine::EntityWorld& world) {
            // An entity without a level has already had its event sent but is neither raised nor
            // refilled.
            auto* level = world.get_mut<gc::Level>();
            if (level == nullptr) {
                return;
            }
            // The message names no new level, so the client counts up by one, 5 to 6. At the
            // largest value the level stays put instead of wrapping to 0.
            level->level = vosk_core::saturating_add(level->level, std::uint32_t{1});
            refill(world, calculator, *level);
        });
}

void handle(GameMessageContext& context, sm::UpdateStatusEffects message) {
    context.entity_step(message.entity_id, [message = std::move(message)](engine::EntityWorld& world) {
        end_status_effects(world, message);
    });
}

void handle(GameMessageContext& context, sm::UpdateSpeed message) {
    if (const auto entity = context.resolve(message.entity_id)) {
        // Replaces the move speed component alone. The run speed inside the ability values is not
        // changed.
        context.commands.entity(*entity).insert(gc::MoveSpeed{static_cast<float>(message.run_speed)});
    }
}

void handle(GameMessageContext& context, sm::UpdateXpStamina message) {
    context.player_step([message](engine::EntityWorld& world) {
        // Stamina and experience are handled apart: an entity without stamina still gets its
        // experience.
        if (auto* stamina = world.get_mut<gc::Stamina>()) {
            stamina->stamina = message.stamina;
        }
        auto* experience = world.get_mut<gc::ExperiencePoints>();
        if (experience == nullptr) {
            return;
        }
        // Stores the new total and hands back the old one, which the line below needs for the
        // difference.
        const std::uint64_t old = std::exchange(experience->xp, message.xp);
        // Going from 1000 to 1250 reports 250. A lower total is stored without a line, and the
        // test keeps the unsigned difference from wrapping.
        if (message.xp > old) {
            send_system_line(world.world(), fmt::format("You have earned {} experience points.", message.xp - old));
        }
    });
}

// Announces the use and leaves the inventory alone. The stack is reduced by the handler for
// UseInventoryItem.
void handle(GameMessageContext& context, sm::UseItem message) {
    if (const auto entity = context.resolve(message.entity_id)) {
        context.use_item_events.send(UseItemEvent{*entity, message.item});
    }
}

// One unit of the used stack goes; the last unit, or an equipment item, empties the slot.
void handle(GameMessageContext& context, sm::UseInventoryItem message) {
    context.player_step([slot = message.inventory_slot](engine::EntityWorld& world) {
        auto* inventory = world.get_mut<gc::Inventory>();
        std::optional<gc::Item>* item = inventory != nullptr ? inventory->slot_at(slot) : nullptr;
        // Covers a missing inventory, a slot that does not exist and a slot that is empty.
        if (item == nullptr || !*item) {
            return;
        }
        auto* stack = std::get_if<gc::StackableItem>(&(*item)->value);
        // A null stack means the slot holds equipment. A stack of 3 goes down to 2 and a stack of
        // 1 empties the slot, while a stack of 0 matches neither branch and stays as it is.
        if (stack == nullptr || stack->quantity == 1) {
            item->reset();
        } else if (stack->quantity > 1) {
            --stack->quantity;
        }
    });
}

} // namespace vosk_client
