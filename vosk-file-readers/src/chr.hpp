#pragma once

// CHR files: the shared skeleton, motion and effect path tables of every NPC model, and per NPC
// id which of them it uses.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/small_list.hpp"

namespace vosk_file_readers {

// The lists keep as many entries inline as an NPC usually has, so that reading a model list of
// thousands of NPCs costs no allocation per NPC.
struct NpcModelData {
    using Pairs = SmallList<std::pair<std::uint16_t, std::uint16_t>, 12>;

    std::uint16_t skeleton_index = 0;
    std::string name;
    // Object numbers in the NPC model list.
    SmallList<std::uint16_t, 4> model_ids;
    // (NPC action the motion plays for, index into `ChrFile::motion_files`).
    Pairs motion_ids;
    // (skeleton bone number, index into `ChrFile::effect_files`).
    SmallList<std::pair<std::uint16_t, std::uint16_t>, 4> effect_ids;

    friend bool operator==(const NpcModelData&, const NpcModelData&) = default;
};

// NPC models by id, in ascending id order, with the lookups of an ordered map. A sorted vector
// rather than a tree: the file lists its entries in id order, so reading appends without a node
// per entry, and a lookup is a binary search over one array.
class NpcModelTable {
public:
    using value_type = std::pair<std::uint16_t, NpcModelData>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    [[nodiscard]] const_iterator find(std::uint16_t id) const noexcept {
        const auto found = lower_bound(id);
        return found != entries_.end() && found->first == id ? found : entries_.end();
    }
    [[nodiscard]] iterator find(std::uint16_t id) noexcept {
        const auto found = lower_bound(id);
        return found != entries_.end() && found->first == id ? entries_.begin() + (found - entries_.cbegin())
                                                             : entries_.end();
    }
    [[nodiscard]] bool contains(std::uint16_t id) const noexcept { return find(id) != end(); }
    // Throws std::out_of_range for an id without a model.
    [[nodiscard]] const NpcModelData& at(std::uint16_t id) const {
        const auto found = find(id);
        if (found == end()) {
            throw std::out_of_range("no NPC model with this id");
        }
        return found->second;
    }
    // The model of `id`, inserted empty when absent.
    NpcModelData& operator[](std::uint16_t id) { return emplace(id, NpcModelData{}).first->second; }
    // Inserts unless the id has a model already.
    std::pair<iterator, bool> emplace(std::uint16_t id, NpcModelData model) {
        const auto at = entries_.begin() + (lower_bound(id) - entries_.cbegin());
        if (at != entries_.end() && at->first == id) {
            return {at, false};
        }
        return {entries_.emplace(at, id, std::move(model)), true};
    }

    [[nodiscard]] const_iterator begin() const noexcept { return entries_.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return entries_.end(); }
    [[nodiscard]] auto rbegin() const noexcept { return entries_.rbegin(); }
    [[nodiscard]] auto rend() const noexcept { return entries_.rend(); }
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

    friend bool operator==(const NpcModelTable&, const NpcModelTable&) = default;

    // The first model whose id is not below `id`; a walk over rows in id order starts here.
    [[nodiscard]] const_iterator lower_bound(std::uint16_t id) const noexcept {
        return std::lower_bound(entries_.begin(), entries_.end(), id,
                                [](const value_type& entry, std::uint16_t key) { return entry.first < key; });
    }

private:
    friend struct ChrFile;

    std::vector<value_type> entries_;
};

// Indexes are not checked against their tables here; users skip those outside. Paths are kept as
// decoded, not normalised. Read-only after `read`; safe to share between threads once built.
struct ChrFile {
    using ReadOptions = NoReadOptions;

    std::vector<std::string> skeleton_files;
    std::vector<std::string> motion_files;
    std::vector<std::string> effect_files;
    // Keyed by the entry's position in the file; ids without a model are absent.
    NpcModelTable npcs;

    static vosk_core::Result<ChrFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ChrFile&, const ChrFile&) = default;
};

} // namespace vosk_file_readers
