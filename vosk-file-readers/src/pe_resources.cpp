/*
 * Finds the resources of a PE image held in memory and lists them as views into its bytes.
 * `PeResources::read` goes from the headers to the section table, maps the resource table to file
 * bytes and walks it, with `read_directory` decoding the directory at each level. Directory and
 * data entry offsets count from the start of that table, whereas the table itself and the resource
 * data are given by image address and go through `map_rva`. Damage in the headers or the root
 * directory fails the read; deeper down it only loses a branch or leaves a resource without data.
 */
#include "vosk-file-readers/src/pe_resources.hpp"

#include <cstring>

#include <fmt/format.h>

#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

namespace {

constexpr std::uint16_t pe32_magic = 0x10B;
constexpr std::uint16_t pe32_plus_magic = 0x20B;
constexpr std::uint32_t resource_directory_index = 2;
constexpr std::size_t section_header_size = 40;
constexpr std::size_t directory_header_size = 16;
constexpr std::size_t directory_entry_size = 8;
constexpr std::size_t data_entry_size = 16;
// In an entry's name field this bit marks a string name; in its offset field it marks a further
// directory rather than a data entry.
constexpr std::uint32_t high_bit = 0x8000'0000u;
// More resources than any executable carries; bounds the walk of directories that share entries.
constexpr std::size_t max_resources = 1u << 16;

vosk_core::Error pe_error(std::string_view what) {
    return vosk_core::Error(fmt::format("Invalid PE image: {}", what));
}

// The virtual fields place the section in the loaded image, the raw ones in the file; `map_rva`
// converts from the first to the second.
struct Section {
    std::uint32_t virtual_address = 0;
    std::uint32_t virtual_size = 0;
    std::uint32_t raw_size = 0;
    std::uint32_t raw_offset = 0;
};

struct Headers {
    std::uint64_t resource_rva = 0;
    std::uint64_t resource_size = 0;
    std::vector<Section> sections;
};

vosk_core::Result<std::vector<Section>> read_sections(ByteView file, std::uint64_t offset, std::uint16_t count) {
    std::vector<Section> sections;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint64_t at = offset + std::uint64_t{i} * section_header_size;
        const auto virtual_size = read_at<std::uint32_t>(file, at + 8);
        const auto virtual_address = read_at<std::uint32_t>(file, at + 12);
        const auto raw_size = read_at<std::uint32_t>(file, at + 16);
        const auto raw_offset = read_at<std::uint32_t>(file, at + 20);
        if (!virtual_size || !virtual_address || !raw_size || !raw_offset) {
            return std::unexpected(pe_error("section table cut off"));
        }
        // `Section` holds the address before the size, the reverse of the file's order, so the two
        // change places here.
        sections.push_back({*virtual_address, *virtual_size, *raw_size, *raw_offset});
    }
    return sections;
}

vosk_core::Result<Headers> read_headers(ByteView file) {
    if (read_at<std::uint16_t>(file, 0) != std::uint16_t{0x5A4D}) {
        return std::unexpected(pe_error("no DOS header"));
    }
    const auto pe_offset = read_at<std::uint32_t>(file, 0x3C);
    // The signature is "PE" and two zero bytes, read as one little-endian number.
    if (!pe_offset || read_at<std::uint32_t>(file, *pe_offset) != std::uint32_t{0x4550}) {
        return std::unexpected(pe_error("no PE signature"));
    }
    // Widened before adding, so an offset near the 32-bit limit does not wrap round to the start
    // of the file.
    const std::uint64_t coff = std::uint64_t{*pe_offset} + 4;
    const auto section_count = read_at<std::uint16_t>(file, coff + 2);
    const auto optional_size = read_at<std::uint16_t>(file, coff + 16);
    const std::uint64_t optional = coff + 20;
    const auto magic = read_at<std::uint16_t>(file, optional);
    if (!section_count || !optional_size || !magic) {
        return std::unexpected(pe_error("headers cut off"));
    }
    if (*magic != pe32_magic && *magic != pe32_plus_magic) {
        return std::unexpected(pe_error(fmt::format("unknown optional header magic {:#x}", *magic)));
    }
    // The four stack and heap sizes are 8 bytes each in PE32+ instead of 4, which moves the
    // directory count 16 bytes further.
    const std::uint64_t count_at = *magic == pe32_plus_magic ? 108 : 92;
    const auto directory_count = read_at<std::uint32_t>(file, optional + count_at);
    const std::uint64_t entry_at = optional + count_at + 4 + resource_directory_index * 8;
    if (!directory_count || count_at + 4 > *optional_size) {
        return std::unexpected(pe_error("optional header cut off"));
    }
    // The entry must lie within the declared optional header, not merely within the file, or
    // section headers could be taken for it. In PE32 it starts at 92 + 4 + 2 × 8 = 112, so the
    // header needs at least 120 bytes.
    if (*directory_count <= resource_directory_index || entry_at + 8 > optional + *optional_size) {
        return std::unexpected(pe_error("no resource table"));
    }
    const auto rva = read_at<std::uint32_t>(file, entry_at);
    const auto size = read_at<std::uint32_t>(file, entry_at + 4);
    if (!rva || !size) {
        return std::unexpected(pe_error("data directories cut off"));
    }
    // The section table starts where the declared size ends the optional header, so that size is
    // used rather than a fixed one.
    VOSK_TRY(auto sections, read_sections(file, optional + *optional_size, *section_count));
    return Headers{*rva, *size, std::move(sections)};
}

// The file bytes of [rva, rva + size) when they lie inside one section's raw data and the file.
std::optional<ByteView> map_rva(ByteView file, const std::vector<Section>& sections, std::uint64_t rva,
                                std::uint64_t size) {
    for (const Section& s : sections) {
        // Either size may be the larger: raw data is padded to the file alignment, and memory may
        // extend past what the file stores.
        const std::uint64_t extent = std::max(s.virtual_size, s.raw_size);
        if (rva < s.virtual_address || rva - s.virtual_address >= extent) {
            continue;
        }
        const std::uint64_t inside = rva - s.virtual_address;
        // Raw data usable within the file: raw offset 1000 and raw size 600 in a 1400-byte file
        // leave 400. The inner minimum makes this 0, not a wrapped difference, when the section
        // starts past the end of the file.
        const std::uint64_t raw_end =
            std::min<std::uint64_t>(s.raw_size, file.size() - std::min<std::uint64_t>(s.raw_offset, file.size()));
        // The first test must come first, as it keeps the subtraction from wrapping. The first
        // section that contains the address decides; later ones are not tried.
        if (inside > raw_end || raw_end - inside < size) {
            return std::nullopt;
        }
        return file.subspan(s.raw_offset + inside, size);
    }
    return std::nullopt;
}

// Borrows the locals of `PeResources::read`, so it must not outlive that call.
struct Walk {
    ByteView file;
    const std::vector<Section>* sections;
    ByteView table;
    std::vector<PeResource>* out;
};

struct DirectoryEntry {
    std::uint32_t name;
    std::uint32_t offset;
};

// The entries of the directory at `offset` in the table; none when it does not fit.
std::optional<std::vector<DirectoryEntry>> read_directory(ByteView table, std::uint64_t offset) {
    const auto named = read_at<std::uint16_t>(table, offset + 12);
    const auto numbered = read_at<std::uint16_t>(table, offset + 14);
    if (!named || !numbered) {
        return std::nullopt;
    }
    // Named and numbered entries follow each other in one array. Two full 16-bit counts add up to
    // 131,070, hence the wider sum.
    const std::uint64_t count = std::uint64_t{*named} + *numbered;
    const std::uint64_t first = offset + directory_header_size;
    // Dividing keeps a large count from overflowing: a 100-byte table with its directory at 0 has
    // room for (100 - 16) / 8 = 10 entries. The unchecked dereferences below rely on this test.
    if (first > table.size() || (table.size() - first) / directory_entry_size < count) {
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        entries[i] = {*read_at<std::uint32_t>(table, first + i * 8), *read_at<std::uint32_t>(table, first + i * 8 + 4)};
    }
    return entries;
}

// Level 3: the first language's data entry.
void read_leaf(const Walk& walk, PeResource& resource, std::uint32_t offset) {
    if ((offset & high_bit) == 0) {
        return;
    }
    const auto languages = read_directory(walk.table, offset & ~high_bit);
    // Here the bit must be clear, the opposite of the level above: a language leads to a data
    // entry, and a deeper directory is not followed.
    if (!languages || languages->empty() || ((*languages)[0].offset & high_bit) != 0) {
        return;
    }
    const std::uint64_t entry = (*languages)[0].offset;
    if (entry > walk.table.size() || walk.table.size() - entry < data_entry_size) {
        return;
    }
    const std::uint32_t rva = *read_at<std::uint32_t>(walk.table, entry);
    const std::uint32_t size = *read_at<std::uint32_t>(walk.table, entry + 4);
    resource.data = map_rva(walk.file, *walk.sections, rva, size);
    if (resource.data) {
        // The difference is valid because `map_rva` returns a part of this same file view.
        resource.file_offset = static_cast<std::uint64_t>(resource.data->data() - walk.file.data());
    }
}

// False only when the limit is reached, which fails the whole read; an unreadable directory counts
// as a type without resources. The limit covers all types together, since they share `out`.
bool read_type(const Walk& walk, std::uint32_t type, std::uint32_t offset) {
    if ((offset & high_bit) == 0) {
        return true;
    }
    const auto names = read_directory(walk.table, offset & ~high_bit);
    if (!names) {
        return true;
    }
    for (const DirectoryEntry& e : *names) {
        if (walk.out->size() >= max_resources) {
            return false;
        }
        PeResource resource;
        resource.type = type;
        if ((e.name & high_bit) == 0) {
            resource.id = e.name;
        }
        read_leaf(walk, resource, e.offset);
        // Added even when no data was reached, so a caller can tell a broken resource from an
        // absent one.
        walk.out->push_back(resource);
    }
    return true;
}

} // namespace

vosk_core::Result<PeResources> PeResources::read(ByteView file) {
    VOSK_TRY(const Headers headers, read_headers(file));
    const auto table = map_rva(file, headers.sections, headers.resource_rva, headers.resource_size);
    if (!table || table->size() < directory_header_size) {
        return std::unexpected(pe_error("resource table outside the file"));
    }
    PeResources result;
    const Walk walk{file, &headers.sections, *table, &result.resources};
    const auto types = read_directory(*table, 0);
    if (!types) {
        return std::unexpected(pe_error("resource directory cut off"));
    }
    for (const DirectoryEntry& e : *types) {
        if ((e.name & high_bit) != 0) {
            continue; // types named by strings are none we read
        }
        if (!read_type(walk, e.name, e.offset)) {
            return std::unexpected(pe_error("too many resources"));
        }
    }
    return result;
}

// The pointers lead into `resources` and hold only while that vector lives unchanged.
std::vector<const PeResource*> PeResources::of_type(std::uint32_t type) const {
    std::vector<const PeResource*> found;
    for (const PeResource& r : resources) {
        if (r.type == type) {
            found.push_back(&r);
        }
    }
    return found;
}

} // namespace vosk_file_readers
