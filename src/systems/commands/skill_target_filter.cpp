/*
 * Decides whether a target suits a skill by reducing the pair to a few facts (alive, self, same
 * team, kind of entity) and combining them per filter. Every filter but `DeadAllyCharacter`
 * demands a living target. Party and clan membership are looked up only when the filter asks for
 * them.
 */
#include "src/systems/commands/skill_target_filter.hpp"

namespace vosk_client {

namespace {

bool in_party(const SkillCaster& player, const SkillTarget& target) {
    return player.party != nullptr && player.party->contains_member(target.client_entity.id);
}

// Clan members are matched by name, so a target without character info never counts as one.
bool in_clan(const SkillCaster& player, const SkillTarget& target) {
    return player.clan != nullptr && target.character_info != nullptr &&
           player.clan->find_member(target.character_info->name) != nullptr;
}

} // namespace

bool skill_target_filter_accepts(vosk_data::SkillTargetFilter filter, const SkillCaster& player,
                                 const SkillTarget& target) {
    using Filter = vosk_data::SkillTargetFilter;
    const bool alive = !std::holds_alternative<Command::Die>(target.command.value);
    const bool self = target.entity == player.entity;
    const bool same_team = target.team.id == player.team.id;
    const ClientEntityType kind = target.client_entity.entity_type;
    const bool character = kind == ClientEntityType::Character;
    const bool monster = kind == ClientEntityType::Monster;
    switch (filter) {
    case Filter::SelfOnly:
        return alive && self;
    case Filter::Party:
        // The caster passes even without a party; `Clan` treats the caster the same way.
        return alive && (self || in_party(player, target));
    case Filter::Clan:
        return alive && (self || in_clan(player, target));
    case Filter::Ally:
        return alive && same_team;
    case Filter::Monster:
        return alive && monster;
    case Filter::Hostile:
        return alive && is_hostile(player.team.id, target.team.id);
    case Filter::HostileCharacter:
        // Compares teams alone: to a player of team 2, a team 1 character passes here but fails
        // `Hostile`.
        return alive && !same_team && character;
    case Filter::Character:
        return alive && character;
    case Filter::CharacterOrMonster:
        return alive && (character || monster);
    case Filter::DeadAllyCharacter:
        return !alive && same_team && character;
    case Filter::HostileMonster:
        return alive && !same_team && monster;
    }
    // Reached for a value outside the enumerators, which is refused.
    return false;
}

} // namespace vosk_client
