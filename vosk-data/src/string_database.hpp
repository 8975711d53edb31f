#pragma once

// Every localised text of the one language the client shows, and the display names of five
// enumerations. Immutable after the build; any thread may read it without locking. Texts are
// views into the tables' buffers and stay valid as long as the database; the getters never fail
// and never allocate.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/item_class.hpp"
#include "vosk-data/src/item_type.hpp"
#include "vosk-data/src/skill_enums.hpp"
#include "vosk-file-readers/src/stl.hpp"

namespace vosk_data {

// A name and its description.
using StringItem = std::pair<std::string_view, std::string_view>;

// The edition's numeric code of an enumeration value, whose decimal text is the value's key; an
// edition may have no code for a value.
template <class E>
using EncodeFunction = std::optional<std::uint16_t> (*)(E) noexcept;

// For a build that looks up the keys of one table in the order the table lists them: the entry
// after the last one found, which the lookup tries before the hashed one. Each caller keeps its own
// per table; the answers are those of the lookup without it.
struct KeyOrderHint {
    std::uint32_t next = 0;
};

struct StringDatabase {
    vosk_file_readers::StlFile ability;
    vosk_file_readers::StlFile clan;
    vosk_file_readers::StlFile list_string;
    std::array<vosk_file_readers::StlFile, item_type_count> items; // by `ItemType`
    vosk_file_readers::StlFile item_prefix;
    vosk_file_readers::StlFile item_type;
    vosk_file_readers::StlFile job;
    vosk_file_readers::StlFile job_class;
    vosk_file_readers::StlFile npc;
    vosk_file_readers::StlFile npc_store_tab;
    vosk_file_readers::StlFile planet;
    vosk_file_readers::StlFile quest;
    vosk_file_readers::StlFile skill;
    vosk_file_readers::StlFile skill_target;
    vosk_file_readers::StlFile skill_type;
    vosk_file_readers::StlFile status_effect;
    vosk_file_readers::StlFile union_; // `union` is a keyword
    vosk_file_readers::StlFile zone;
    EncodeFunction<AbilityType> encode_ability_type = nullptr;
    EncodeFunction<ClanMemberPosition> encode_clan_member_position = nullptr;
    EncodeFunction<ItemClass> encode_item_class = nullptr;
    EncodeFunction<SkillTargetFilter> encode_skill_target_filter = nullptr;
    EncodeFunction<SkillType> encode_skill_type = nullptr;
    std::size_t language = 0;

    // Entry getters: none for an unknown key, a key without an entry in `language`, or a table
    // whose kind lacks the needed texts.
    [[nodiscard]] std::optional<StringItem> get_item(ItemType item_type, std::string_view key) const;
    [[nodiscard]] std::optional<StringItem> get_item(ItemType item_type, std::string_view key,
                                                     KeyOrderHint& hint) const;
    [[nodiscard]] std::optional<std::string_view> get_npc(std::string_view key) const;
    [[nodiscard]] std::optional<std::string_view> get_npc_store_tab(std::string_view key) const;
    [[nodiscard]] std::optional<StringItem> get_skill(std::string_view key) const;
    [[nodiscard]] std::optional<StringItem> get_skill(std::string_view key, KeyOrderHint& hint) const;
    [[nodiscard]] std::optional<StringItem> get_zone(std::string_view key) const;
    [[nodiscard]] std::optional<vosk_file_readers::StlQuestEntry> get_quest(std::string_view key) const;
    [[nodiscard]] std::optional<vosk_file_readers::StlQuestEntry> get_status_effect(std::string_view key) const;

    // Name getters: the empty text when there is none.
    [[nodiscard]] std::string_view get_job_name(std::uint16_t job) const;
    [[nodiscard]] std::string_view get_job_class_name(std::string_view key) const;
    [[nodiscard]] std::string_view get_item_class(ItemClass item_class) const;
    [[nodiscard]] std::string_view get_skill_type(SkillType skill_type) const;
    [[nodiscard]] std::string_view get_ability_type(AbilityType ability_type) const;
    [[nodiscard]] std::string_view get_skill_target_filter(SkillTargetFilter filter) const;
    [[nodiscard]] std::string_view get_clan_member_position(ClanMemberPosition position) const;
};

// The decimal key of a number, written into a caller's 16-byte buffer (no allocation).
class NumberKey {
public:
    explicit NumberKey(std::uint64_t number) noexcept;
    [[nodiscard]] std::string_view text() const noexcept { return {buffer_.data(), length_}; }

private:
    std::array<char, 16> buffer_{};
    std::size_t length_ = 0;
};

} // namespace vosk_data
