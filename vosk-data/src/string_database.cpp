/*
 * Finds texts in the tables of a `StringDatabase`, in the language it is set to. Entry getters
 * turn a key into an entry index and then read that entry, and a miss at either step gives none.
 * Name getters turn a miss into the empty text. Enumeration values first become a number through
 * the edition's encode function, then a decimal key through `NumberKey`.
 */
#include "vosk-data/src/string_database.hpp"

#include <charconv>

namespace vosk_data {

namespace {

using vosk_file_readers::StlFile;

std::string_view text_or_empty(const StlFile& table, std::size_t language, std::string_view key) {
    return table.get_text_string(language, key).value_or(std::string_view());
}

template <class E>
std::string_view enum_name_text(const StlFile& table, std::size_t language, EncodeFunction<E> encode, E value) {
    // An encode function that was not set counts like a value without a code: both give the empty
    // text.
    const auto code = encode ? encode(value) : std::nullopt;
    if (!code) {
        return {};
    }
    // The temporary `NumberKey` lives to the end of this statement, long enough for the lookup;
    // the returned text must not point into it.
    return text_or_empty(table, language, NumberKey(*code).text());
}

std::optional<StringItem> item_entry(const StlFile& table, std::size_t language, std::string_view key) {
    const auto entry = table.lookup_key(key);
    return entry ? table.get_item_entry(language, *entry) : std::nullopt;
}

std::optional<StringItem> item_entry(const StlFile& table, std::size_t language, std::string_view key,
                                     KeyOrderHint& hint) {
    const auto entry = table.lookup_key(key, hint.next);
    if (!entry) {
        return std::nullopt;
    }
    // A key found at entry 4 makes entry 5 the next one to try, even if entry 4 has no text in
    // this language. A missing key returns above and leaves the hint as it was.
    hint.next = *entry + 1;
    return table.get_item_entry(language, *entry);
}

std::optional<std::string_view> normal_entry(const StlFile& table, std::size_t language, std::string_view key) {
    const auto entry = table.lookup_key(key);
    return entry ? table.get_normal_entry(language, *entry) : std::nullopt;
}

std::optional<vosk_file_readers::StlQuestEntry> quest_entry(const StlFile& table, std::size_t language,
                                                            std::string_view key) {
    const auto entry = table.lookup_key(key);
    return entry ? table.get_quest_entry(language, *entry) : std::nullopt;
}

} // namespace

NumberKey::NumberKey(std::uint64_t number) noexcept {
    // 20 digits would not fit, but every key is a 16-bit code or a job number.
    const auto [end, error] = std::to_chars(buffer_.data(), buffer_.data() + buffer_.size(), number);
    // No terminator is written, so 16 digits just fit; a longer number makes the conversion fail
    // and leaves an empty key.
    length_ = error == std::errc() ? static_cast<std::size_t>(end - buffer_.data()) : 0;
}

std::optional<StringItem> StringDatabase::get_item(ItemType type, std::string_view key) const {
    // The enumerator's value picks the table, so it must be below `item_type_count`.
    return item_entry(items[static_cast<std::size_t>(type)], language, key);
}
std::optional<StringItem> StringDatabase::get_item(ItemType type, std::string_view key, KeyOrderHint& hint) const {
    return item_entry(items[static_cast<std::size_t>(type)], language, key, hint);
}
std::optional<std::string_view> StringDatabase::get_npc(std::string_view key) const {
    return normal_entry(npc, language, key);
}
std::optional<std::string_view> StringDatabase::get_npc_store_tab(std::string_view key) const {
    return normal_entry(npc_store_tab, language, key);
}
std::optional<StringItem> StringDatabase::get_skill(std::string_view key) const {
    return item_entry(skill, language, key);
}
std::optional<StringItem> StringDatabase::get_skill(std::string_view key, KeyOrderHint& hint) const {
    return item_entry(skill, language, key, hint);
}
std::optional<StringItem> StringDatabase::get_zone(std::string_view key) const {
    return item_entry(zone, language, key);
}
std::optional<vosk_file_readers::StlQuestEntry> StringDatabase::get_quest(std::string_view key) const {
    return quest_entry(quest, language, key);
}
// Read in the form of a quest entry, not as a name and description pair.
std::optional<vosk_file_readers::StlQuestEntry> StringDatabase::get_status_effect(std::string_view key) const {
    return quest_entry(status_effect, language, key);
}

// The job number is itself the key, with no encode step: job 111 is looked up as "111".
std::string_view StringDatabase::get_job_name(std::uint16_t job_number) const {
    return text_or_empty(job, language, NumberKey(job_number).text());
}
std::string_view StringDatabase::get_job_class_name(std::string_view key) const {
    return text_or_empty(job_class, language, key);
}
// Class names come from the single table `item_type`, not from the `items` array that `ItemType`
// indexes.
std::string_view StringDatabase::get_item_class(ItemClass item_class) const {
    return enum_name_text(item_type, language, encode_item_class, item_class);
}
std::string_view StringDatabase::get_skill_type(SkillType type) const {
    return enum_name_text(skill_type, language, encode_skill_type, type);
}
std::string_view StringDatabase::get_ability_type(AbilityType type) const {
    return enum_name_text(ability, language, encode_ability_type, type);
}
std::string_view StringDatabase::get_skill_target_filter(SkillTargetFilter filter) const {
    return enum_name_text(skill_target, language, encode_skill_target_filter, filter);
}
std::string_view StringDatabase::get_clan_member_position(ClanMemberPosition position) const {
    return enum_name_text(clan, language, encode_clan_member_position, position);
}

} // namespace vosk_data
