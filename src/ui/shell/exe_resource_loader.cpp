/*
 * Extracts the cursor groups of a Windows executable as BGRA pixels with a hotspot.
 * `read_exe_cursors` parses the resources, indexes the images and goes through the groups: it
 * checks a group's directory, charges the size of its cursor file to a budget, then builds that
 * file in memory and decodes it as an icon. Groups with a malformed directory or too large a size
 * are skipped, while a group that passes and then can't be decoded fails the whole read. The
 * loader publishes the results as labeled assets.
 */
#include "src/ui/shell/exe_resource_loader.hpp"

#include <cstring>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/asset/load_context.hpp"
#include "engine/render/cpu/stb_decode.hpp"
#include "src/resources/exe_resource_cursor.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/ico.hpp"
#include "vosk-file-readers/src/pe_resources.hpp"

namespace vosk_client {

namespace {

using vosk_file_readers::ByteView;
using vosk_file_readers::PeResource;
using vosk_file_readers::PeResources;

// Sizes in bytes. A directory entry in the executable ends in a 16-bit image id, where a cursor
// file's entry has a 32-bit offset, hence 14 against 16.
constexpr std::size_t group_header_size = 6;
constexpr std::size_t group_entry_size = 14;
constexpr std::size_t file_entry_size = 16;
// The most bytes the cursor files put together from one executable may take, all groups together:
// a damaged directory can name one large image tens of thousands of times in each of tens of
// thousands of groups. Real groups take a few kilobytes each.
constexpr std::uint64_t cursor_files_budget = 64u << 20;

// The cursor and icon images by id, the first of each in directory order: a group's entries are
// found without a walk of every resource.
class ImageIndex {
public:
    // The index keeps pointers into `resources`, which must outlive it and stay unchanged.
    // Resources without a numeric id are left out, since group entries refer to images by number.
    explicit ImageIndex(const PeResources& resources) {
        for (const PeResource& r : resources.resources) {
            if (r.id && (r.type == vosk_file_readers::pe_resource_type_cursor ||
                         r.type == vosk_file_readers::pe_resource_type_icon)) {
                (void)images_.try_emplace(key(r.type, *r.id), &r);
            }
        }
    }
    [[nodiscard]] const PeResource* find(std::uint32_t type, std::uint32_t id) const {
        const auto found = images_.find(key(type, id));
        return found != images_.end() ? found->second : nullptr;
    }

private:
    // The type fills the upper half and the id the lower, so a cursor and an icon with the same id
    // stay apart: type 1 with id 5 gives 0x100000005.
    static std::uint64_t key(std::uint32_t type, std::uint32_t id) { return std::uint64_t{type} << 32 | id; }
    std::unordered_map<std::uint64_t, const PeResource*> images_;
};

// The parts of a directory entry that are used later. `size` is taken to include the four hotspot
// bytes in front of the image.
struct GroupEntry {
    std::uint16_t width;
    std::uint32_t size;
    std::uint16_t id;
};

// Copies the bytes because a value may lie at an address not aligned for `T`. There is no bounds
// check: the caller must know that `offset + sizeof(T)` fits.
template <class T>
T read_at(ByteView bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The entries of a valid cursor-group directory; none for a malformed one (skipped). An entry's
// size below 4 cannot hold the hotspot, so it makes the directory malformed.
std::optional<std::vector<GroupEntry>> group_entries(const PeResource& group) {
    if (!group.data || group.file_offset % 2 != 0 || group.data->size() < group_header_size) {
        return std::nullopt;
    }
    const ByteView data = *group.data;
    const auto type = read_at<std::uint16_t>(data, 2);
    const auto count = read_at<std::uint16_t>(data, 4);
    // The length must match the count exactly, which also keeps the reads in the loop within
    // bounds: 3 images need 6 + 3 * 14 = 48 bytes.
    if (read_at<std::uint16_t>(data, 0) != 0 || (type != 1 && type != 2) ||
        data.size() != group_header_size + group_entry_size * std::size_t{count}) {
        return std::nullopt;
    }
    std::vector<GroupEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = group_header_size + i * group_entry_size;
        const GroupEntry e{read_at<std::uint16_t>(data, at), read_at<std::uint32_t>(data, at + 8),
                           read_at<std::uint16_t>(data, at + 12)};
        // The bound also keeps `e.size - 4` from wrapping round when the file is assembled.
        if (e.size < 4) {
            return std::nullopt;
        }
        entries.push_back(e);
    }
    return entries;
}

// The images of a type-2 group are cursor resources, those of a type-1 group icon resources.
std::optional<ByteView> image_data(const ImageIndex& images, const PeResource& group, std::uint16_t id) {
    // Reads the directory without a check, so the group must have passed `group_entries` first.
    const std::uint32_t type = read_at<std::uint16_t>(*group.data, 2) == 2 ? vosk_file_readers::pe_resource_type_cursor
                                                                           : vosk_file_readers::pe_resource_type_icon;
    const PeResource* image = images.find(type, id);
    // The result is none both for an id that no image has and for an image without data.
    return image != nullptr ? image->data : std::nullopt;
}

// The size of the group's cursor file (`assemble_cursor_file`).
std::uint64_t cursor_file_size(const ImageIndex& images, const PeResource& group,
                               const std::vector<GroupEntry>& entries) {
    // Has to add up what the assembly writes, so that the budget is charged before anything is
    // allocated. Two images of 100 bytes give 6 + 2 * 16 + 2 * 96 = 230.
    std::uint64_t size = group_header_size + std::uint64_t{file_entry_size} * entries.size();
    for (const GroupEntry& e : entries) {
        const auto image = image_data(images, group, e.id);
        if (image && image->size() >= 4) {
            size += image->size() - 4;
        }
    }
    return size;
}

// The group as a standard cursor file: header, one 16-byte entry per image, then the images
// without their hotspot.
std::vector<std::uint8_t> assemble_cursor_file(const ImageIndex& images, const PeResource& group,
                                               const std::vector<GroupEntry>& entries) {
    // The header is copied as it is, so the file keeps the group's type and image count.
    std::vector<std::uint8_t> file(group.data->begin(), group.data->begin() + group_header_size);
    // Images start after the header and all the entries, at 6 + 2 * 16 = 38 for two images.
    std::uint32_t offset = static_cast<std::uint32_t>(group_header_size + file_entry_size * entries.size());
    // Low byte first, as the file format wants it: 0x1234 is written as 34 12.
    const auto put16 = [&](std::uint16_t v) { file.insert(file.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    const auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)), put16(std::uint16_t(v >> 16)); };
    for (const GroupEntry& e : entries) {
        const auto image = image_data(images, group, e.id);
        const bool has_hotspot = image && image->size() >= 4;
        // One byte holds the width, so 256 is stored as 0, which the format reads as 256.
        file.push_back(static_cast<std::uint8_t>(e.width));
        file.push_back(static_cast<std::uint8_t>(e.width));
        file.push_back(0);
        file.push_back(0);
        // The hotspot is the first four bytes of the image resource, x and then y; in the file it
        // moves into the entry.
        put16(has_hotspot ? read_at<std::uint16_t>(*image, 0) : 0);
        put16(has_hotspot ? read_at<std::uint16_t>(*image, 2) : 0);
        put32(e.size - 4);
        put32(offset);
        offset += e.size - 4;
    }
    for (const GroupEntry& e : entries) {
        const auto image = image_data(images, group, e.id);
        if (image && image->size() >= 4) {
            file.insert(file.end(), image->begin() + 4, image->end());
        }
    }
    return file;
}

// Brings both supported formats to plain RGBA bytes: raw pixels are copied, and a PNG is decoded
// and its first level taken.
vosk_core::Result<std::vector<std::uint8_t>> decoded_rgba(const vosk_file_readers::IcoImage& image) {
    using Format = vosk_file_readers::IcoImage::Format;
    if (image.format == Format::Rgba8) {
        return image.pixels;
    }
    if (image.format == Format::PngRgba8) {
        VOSK_TRY(engine::Image png, engine::decode_with_stb(engine::StbFormat::Png, image.pixels));
        const engine::ImageLevel& pixels = png.mips.at(0);
        return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
    }
    return std::unexpected(vosk_core::Error("Unexpected .ico format"));
}

// The group needs a numeric id, because the error messages read it.
vosk_core::Result<ExeResourceCursor> read_cursor_group(const ImageIndex& images, const PeResource& group,
                                                       const std::vector<GroupEntry>& entries) {
    const auto file = assemble_cursor_file(images, group, entries);
    VOSK_TRY(const auto image, vosk_file_readers::decode_ico(file));
    VOSK_TRY(const auto rgba, decoded_rgba(image));
    // Keeps the pixel data in step with the stated size: 32 by 32 pixels need 4096 bytes.
    if (rgba.size() != std::size_t{image.width} * image.height * 4) {
        return std::unexpected(vosk_core::Error("Unexpected .ico format"));
    }
    if (entries.empty()) {
        return std::unexpected(vosk_core::Error(fmt::format("Cursor group {} has no images", *group.id)));
    }
    const auto first = image_data(images, group, entries[0].id);
    // The hotspot is read from these four bytes below, so a first image that is missing or shorter
    // is an error.
    if (!first || first->size() < 4) {
        return std::unexpected(vosk_core::Error(fmt::format("Cursor group {} lacks its first image", *group.id)));
    }
    return ExeResourceCursor{std::make_shared<const std::vector<std::uint8_t>>(convert_cursor_pixels(rgba)),
                             read_at<std::uint16_t>(*first, 0), read_at<std::uint16_t>(*first, 2), image.width,
                             image.height};
}

} // namespace

std::vector<std::uint8_t> convert_cursor_pixels(std::span<const std::uint8_t> rgba) {
    // Rounded down to whole pixels, so that `i + 3` stays inside the input: 10 bytes give 8.
    std::vector<std::uint8_t> bgra(rgba.size() / 4 * 4);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        // Red and blue change places while green and alpha stay: 1, 2, 3, 4 becomes 3, 2, 1, 4.
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = rgba[i + 3];
    }
    return bgra;
}

vosk_core::Result<std::vector<ExeCursorGroup>> read_exe_cursors(std::span<const std::uint8_t> bytes) {
    VOSK_TRY(const PeResources resources, PeResources::read(bytes));
    const ImageIndex images(resources);
    std::uint64_t budget = cursor_files_budget;
    std::vector<ExeCursorGroup> groups;
    for (const PeResource* group : resources.of_type(vosk_file_readers::pe_resource_type_group_cursor)) {
        // A group known only by a name is passed over, since the asset label is made from the
        // number.
        if (!group->id) {
            continue;
        }
        const auto entries = group_entries(*group);
        if (!entries) {
            continue;
        }
        const std::uint64_t size = cursor_file_size(images, *group, *entries);
        // A group left out costs nothing, so a smaller one after it may still fit.
        if (size > budget) {
            vosk_core::logger("vosk_offline_client::ui::exe_resource_loader")
                .warn("Cursor group {} left out: the executable's cursors would take more than {} MiB", *group->id,
                      cursor_files_budget >> 20);
            continue;
        }
        budget -= size;
        VOSK_TRY(ExeResourceCursor cursor, read_cursor_group(images, *group, *entries));
        groups.push_back({*group->id, std::move(cursor)});
    }
    return groups;
}

vosk_core::Result<void> ExeResourceLoader::load(std::span<const std::uint8_t> bytes,
                                                engine::LoadContext& context) const {
    // All groups are read before the first asset is added, so a failed read adds none.
    VOSK_TRY(auto groups, read_exe_cursors(bytes));
    for (ExeCursorGroup& group : groups) {
        // Group 7 becomes the asset labeled "cursor_7".
        context.add_labeled(fmt::format("cursor_{}", group.id), std::move(group.cursor));
    }
    return {};
}

} // namespace vosk_client
