/*
 * Builds a small executable image in memory around a single resource section. The section comes
 * first, in two passes: one computes the offset of each directory, data entry, name and data
 * block, the other writes them in that same order, so a change to one pass needs the same change
 * in the other. Offsets within the resource tree count from the start of the section, while data
 * entries hold image-relative addresses. The headers are then written in front, using the size of
 * the finished section.
 */
#include "testing/files/pe_writer.hpp"

#include <algorithm>

namespace vosk_testing_files {

namespace {

// The section is mapped at 0x1000 but stored at 0x200, so section offset 0x58 is address 0x1058
// and file position 0x258.
constexpr std::uint32_t section_rva = 0x1000;
constexpr std::uint32_t section_file_offset = 0x200;
// In an entry's first field this bit marks an offset to a name string instead of an id; in the
// second it marks another directory instead of a data entry.
constexpr std::uint32_t high_bit = 0x8000'0000u;

struct TypeGroup {
    std::uint32_t type;
    std::vector<const PeResourceFixture*> entries; // named first, then by id, each in given order
};

// Groups keep the order in which their types first appear. The entries point into `resources`,
// which must stay alive and unchanged while the groups are in use.
std::vector<TypeGroup> group_by_type(const std::vector<PeResourceFixture>& resources) {
    std::vector<TypeGroup> groups;
    for (const PeResourceFixture& r : resources) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const TypeGroup& g) { return g.type == r.type; });
        if (it == groups.end()) {
            groups.push_back({r.type, {}});
            // push_back may have moved the groups, so the iterator is taken again.
            it = std::prev(groups.end());
        }
        it->entries.push_back(&r);
    }
    // A directory gives its named and numbered entries as two counts, which only works when the
    // named ones come first.
    for (TypeGroup& g : groups) {
        std::stable_partition(g.entries.begin(), g.entries.end(),
                              [](const PeResourceFixture* r) { return !r->name.empty(); });
    }
    return groups;
}

// Writes exactly 16 bytes, the size that the offset calculations below reserve for a header.
void directory_header(ByteWriter& w, std::size_t named, std::size_t numbered) {
    w.u32(0).u32(0).u16(0).u16(0).u16(static_cast<std::uint16_t>(named)).u16(static_cast<std::uint16_t>(numbered));
}

Bytes resource_section(const std::vector<PeResourceFixture>& resources, const PeWriteOptions& options) {
    const auto groups = group_by_type(resources);
    const std::size_t n = resources.size();
    // Offsets: root, type directories, language directories, data entries, names, data.
    std::size_t at = 16 + 8 * groups.size();
    std::vector<std::size_t> type_dirs;
    for (const TypeGroup& g : groups) {
        type_dirs.push_back(at);
        at += 16 + 8 * g.entries.size();
    }
    // A language directory takes 24 bytes, a header plus one 8-byte entry. One unnamed resource
    // gives a type directory at 24, its language directory at 48, its data entry at 72 and its
    // data at 88.
    const std::size_t language_dirs = at;
    const std::size_t data_entries = language_dirs + n * 24;
    std::size_t names_at = data_entries + n * 16;
    std::vector<std::size_t> name_offsets;
    std::vector<const PeResourceFixture*> order;
    for (const TypeGroup& g : groups) {
        for (const PeResourceFixture* r : g.entries) {
            order.push_back(r);
            // Unnamed resources get an offset too, though it goes unused, so that one index fits
            // `order`, `name_offsets` and `data_offsets`.
            name_offsets.push_back(names_at);
            names_at += r->name.empty() ? 0 : 2 + 2 * r->name.size();
        }
    }
    std::size_t data_at = (names_at + 3) & ~std::size_t{3};
    std::vector<std::size_t> data_offsets;
    for (const PeResourceFixture* r : order) {
        // data_at is a multiple of 4 here, so adding 1 makes it odd, such as 88 to 89; the
        // rounding below restores the alignment.
        data_at += options.odd_data_offsets ? 1 : 0;
        data_offsets.push_back(data_at);
        data_at = (data_at + r->data.size() + 3) & ~std::size_t{3};
    }

    ByteWriter w;
    directory_header(w, 0, groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        w.u32(groups[i].type).u32(static_cast<std::uint32_t>(type_dirs[i]) | high_bit);
    }
    // Runs on across the groups, matching the order in which `order` was filled.
    std::size_t k = 0;
    for (const TypeGroup& g : groups) {
        const auto named = std::count_if(g.entries.begin(), g.entries.end(), [](auto* r) { return !r->name.empty(); });
        directory_header(w, static_cast<std::size_t>(named), g.entries.size() - static_cast<std::size_t>(named));
        for (const PeResourceFixture* r : g.entries) {
            const std::uint32_t name = r->name.empty() ? r->id : static_cast<std::uint32_t>(name_offsets[k]) | high_bit;
            w.u32(name).u32(static_cast<std::uint32_t>(language_dirs + k * 24) | high_bit);
            ++k;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        directory_header(w, 0, 1);
        // The high bit with offset 0 means a directory at the start of the section, which is the
        // root. Index 0 is the first resource in tree order, which a named one of the same type
        // can take from the caller's first.
        const bool loop = options.language_loops_to_root && i == 0;
        w.u32(1033).u32(loop ? high_bit : static_cast<std::uint32_t>(data_entries + i * 16));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool outside = options.data_outside_file && i == 0;
        w.u32(section_rva + static_cast<std::uint32_t>(outside ? 0x100000 : data_offsets[i]))
            .u32(static_cast<std::uint32_t>(order[i]->data.size()))
            .u32(0)
            .u32(0);
    }
    for (const PeResourceFixture* r : order) {
        if (!r->name.empty()) {
            w.u16(static_cast<std::uint16_t>(r->name.size()));
            for (char16_t c : r->name) {
                w.u16(static_cast<std::uint16_t>(c));
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Fills the gap up to the planned offset. The subtraction is unsigned, so the bytes
        // written so far must not exceed that offset.
        w.zeros(data_offsets[i] - w.size()).bytes(order[i]->data);
    }
    w.zeros(((w.size() + 0x1FF) & ~std::size_t{0x1FF}) - w.size());
    return w.take();
}

} // namespace

Bytes write_pe(const std::vector<PeResourceFixture>& resources, const PeWriteOptions& options) {
    const Bytes section = resource_section(resources, options);
    // An explicit magic replaces only this field; the header layout still follows pe32_plus.
    const std::uint16_t magic = options.optional_magic != 0 ? options.optional_magic
                                : options.pe32_plus         ? std::uint16_t{0x20B}
                                                            : std::uint16_t{0x10B};
    // Position of the directory count within the optional header. With 16 directories the header
    // takes 92 + 4 + 128 = 224 bytes, or 240 for PE32+.
    const std::uint32_t count_at = options.pe32_plus ? 108 : 92;
    const std::uint32_t optional_size = count_at + 4 + 8 * options.data_directory_count;

    ByteWriter w;
    w.u16(0x5A4D).zeros(0x3A).u32(0x40);
    // The length is explicit because the signature contains null bytes.
    w.bytes(std::string_view("PE\0\0", 4));
    w.u16(options.pe32_plus ? 0x8664 : 0x14C).u16(1).u32(0).u32(0).u32(0);
    w.u16(static_cast<std::uint16_t>(optional_size)).u16(0x0102);
    w.u16(magic).zeros(count_at - 2).u32(options.data_directory_count);
    for (std::uint32_t i = 0; i < options.data_directory_count; ++i) {
        // Index 2 is the resource table, so a directory count below 3 leaves the section in the
        // file without an entry pointing to it.
        const bool resources_entry = i == 2;
        const std::uint32_t size =
            options.resource_table_outside_file ? 0x100000 : static_cast<std::uint32_t>(section.size());
        w.u32(resources_entry ? section_rva : 0).u32(resources_entry ? size : 0);
    }
    w.fixed_string(".rsrc", 8)
        .u32(static_cast<std::uint32_t>(section.size()))
        .u32(section_rva)
        .u32(static_cast<std::uint32_t>(section.size()))
        .u32(section_file_offset)
        .zeros(12)
        .u32(0x40000040);
    // The headers must end by 0x200: PE32+ with 16 directories uses 64 + 4 + 20 + 240 + 40 = 368
    // bytes, and 34 directories fill the space exactly.
    w.zeros(section_file_offset - w.size());
    w.bytes(section);
    return w.take();
}

} // namespace vosk_testing_files
