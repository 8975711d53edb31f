// Skill results, the skill list, hotbar slots, quest results and NPC death triggers.

#include <string_view>
#include <utility>

#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// The switch has no default, so compilers can warn when an error value lacks a case.
// `SkillPointRequirement` breaks out to the final return, which also covers a value that matches
// no enumerator.
std::string_view refusal_text(gc::LearnSkillError error) {
    switch (error) {
    case gc::LearnSkillError::AlreadyLearnt:
        return "Failed to learn skill, you already know it.";
    case gc::LearnSkillError::JobRequirement:
        return "Failed to learn skill, you do not satisfy the job requirement.";
    case gc::LearnSkillError::SkillRequirement:
        return "Failed to learn skill, you do not satisfy the skill requirement.";
    case gc::LearnSkillError::AbilityRequirement:
        return "Failed to learn skill, you do not satisfy the ability requirement.";
    case gc::LearnSkillError::Full:
        return "Failed to learn skill, you have too many skills.";
    case gc::LearnSkillError::InvalidSkillId:
        return "Failed to learn skill, invalid skill.";
    case gc::LearnSkillError::SkillPointRequirement:
        break;
    }
    return "Failed to learn skill, not enough skill points.";
}

// Built like the function above; here `MoneyRequirement` shares the final return with values that
// match no enumerator.
std::string_view refusal_text(gc::LevelUpSkillError error) {
    switch (error) {
    case gc::LevelUpSkillError::Failed:
        return "Failed to level up skill.";
    case gc::LevelUpSkillError::SkillPointRequirement:
        return "Failed to level up skill, not enough skill points.";
    case gc::LevelUpSkillError::AbilityRequirement:
        return "Failed to level up skill, you do not satisfy the ability requirement.";
    case gc::LevelUpSkillError::JobRequirement:
        return "Failed to level up skill, you do not satisfy the job requirement.";
    case gc::LevelUpSkillError::SkillRequirement:
        return "Failed to level up skill, you do not satisfy the skill requirement.";
    case gc::LevelUpSkillError::MoneyRequirement:
        break;
    }
    return "Failed to level up skill, not enough money.";
}

// A slot the skill list does not have is skipped.
void set_skill_slot(engine::EntityWorld& world, const gc::SkillSlot& slot, std::optional<vosk_data::SkillId> skill) {
    // An empty `skill` clears the slot. A missing skill list and an unknown slot both end in a
    // null target.
    auto* skills = world.get_mut<gc::SkillList>();
    if (auto* target = skills != nullptr ? skills->get_slot_mut(slot) : nullptr) {
        *target = skill;
    }
}

} // namespace

void handle(GameMessageContext& context, sm::QuestTriggerResult message) {
    // A failed trigger is dropped without a message; on success the hash is passed on so that the
    // rewards can be applied from it.
    if (message.success) {
        context.quest_trigger_events.send(QuestTriggerEvent{QuestTriggerEvent::ApplyRewards{message.trigger_hash}});
    }
}

// The quest in the slot goes only when it is the one the server deleted.
void handle(GameMessageContext& context, sm::QuestDeleteResult message) {
    if (!message.success) {
        return;
    }
    context.player_step([message](engine::EntityWorld& world) {
        const auto* state = world.get<gc::QuestState>();
        // The bound is tested before the slot is indexed: with 10 quest slots, slot 9 passes and
        // slot 10 is refused.
        if (state == nullptr || message.slot >= state->active_quests.size()) {
            return;
        }
        const auto& quest = state->active_quests[message.slot];
        // The slot may be empty or hold a different quest by the time the step runs, so both are
        // checked before anything is reset.
        if (quest && quest->quest_id == message.quest_id) {
            world.get_mut<gc::QuestState>()->active_quests[message.slot].reset();
        }
    });
}

void handle(GameMessageContext& context, sm::LearnSkillSuccess message) {
    const auto player = context.player();
    if (!player) {
        return;
    }
    // The slot and the points are separate commands, so the points are updated even if the skill
    // list lacks the slot.
    context.commands.entity(*player).add(
        [message](engine::EntityWorld& world) { set_skill_slot(world, message.skill_slot, message.skill_id); });
    context.commands.entity(*player).insert(message.updated_skill_points);
}

void handle(GameMessageContext& context, sm::LearnSkillError message) {
    context.system_line(std::string(refusal_text(message.error)));
}

void handle(GameMessageContext& context, sm::LevelUpSkillSuccess message) {
    context.player_step([message](engine::EntityWorld& world) {
        // The new points are written first and do not depend on the slot. `set_skill_slot` looks
        // up the skill list afterwards, so no pointer is held across the insert.
        world.insert(message.skill_points);
        set_skill_slot(world, message.skill_slot, message.skill_id);
    });
}

void handle(GameMessageContext& context, sm::LevelUpSkillError message) {
    // The refusal is shown even without a recorded player; only the points need an entity to be
    // stored on. They come with the error too, so the client's count follows the server's after a
    // refusal.
    context.system_line(std::string(refusal_text(message.error)));
    if (const auto player = context.player()) {
        context.commands.entity(*player).insert(message.skill_points);
    }
}

void handle(GameMessageContext& context, sm::UpdateSkillList message) {
    context.player_step([list = std::move(message.skill_list)](engine::EntityWorld& world) {
        // Only the listed slots change; the others keep their skill. If a slot is listed twice,
        // the later entry wins.
        for (const gc::UpdateSkillData& update : list) {
            set_skill_slot(world, update.skill_slot, update.skill_id);
        }
    });
}

void handle(GameMessageContext& context, sm::SetHotbarSlot message) {
    context.player_step([message](engine::EntityWorld& world) {
        auto* hotbar = world.get_mut<gc::Hotbar>();
        // Testing the flat index against the total keeps the page number computed below smaller
        // than the page count.
        if (hotbar == nullptr || message.slot_index >= gc::hotbar_page_count * gc::hotbar_page_size) {
            return;
        }
        // The flat index is split into page and place. If a page had 8 places, index 10 would give
        // page 1 (10 / 8) and place 2 (10 % 8).
        hotbar->pages[message.slot_index / gc::hotbar_page_size][message.slot_index % gc::hotbar_page_size] =
            message.slot;
    });
}

// The NPC's death trigger runs on the client; an empty name is hashed like any other.
void handle(GameMessageContext& context, sm::RunNpcDeathTrigger message) {
    const auto& npcs = context.game_data.npc_database;
    // Without an NPC database, or for an id it does not know, no trigger is sent.
    if (const auto* npc = npcs ? npcs->get_npc(message.npc_id) : nullptr) {
        context.quest_trigger_events.send(QuestTriggerEvent{
            QuestTriggerEvent::DoTrigger{vosk_data::QuestTriggerHash::from(npc->quest_trigger_name)}});
    }
}

} // namespace vosk_client
