/*
 * Gathers pointers to the filled elements of the skill list; they stay valid only while the
 * database lives.
 */
#include "vosk-data/src/skill_database.hpp"

namespace vosk_data {

std::vector<const SkillData*> SkillDatabase::iter() const {
    std::vector<const SkillData*> present;
    for (const auto& skill : skills_) {
        if (skill) {
            present.push_back(&*skill);
        }
    }
    return present;
}

} // namespace vosk_data
