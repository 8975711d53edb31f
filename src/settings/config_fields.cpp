/*
 * Codecs for the two settings values that are not plain records: an inventory slot reference, held
 * as a pair, and the graphics mode, a variant chosen by a tag. The graphics mode is read from an
 * array or a table; both paths resolve the tag first and then read just what that variant needs.
 * Writing produces the table form alone.
 */
#include "src/settings/config_fields.hpp"

#include <limits>

#include <fmt/format.h>

namespace vosk_client::config_codec {
namespace {

using namespace toml_decode;
using vosk_core::Result;
using vosk_game_common::inventory_page_type_names;
using vosk_game_common::InventoryPageType;

// The code below compares tag indexes with these positions (0 window, 1 fullscreen), so the order
// is fixed.
constexpr std::array<std::string_view, 2> graphics_mode_tags = {"window", "fullscreen"};

Result<GraphicsModeConfig> decode_mode_array(const TomlArray& array, std::string_view path) {
    if (array.values.empty()) {
        return std::unexpected(error_at(path, "invalid length 0, expected internally tagged enum GraphicsModeConfig"));
    }
    VOSK_TRY(const std::size_t tag, decode_tag(array.values[0], graphics_mode_tags, path));
    // The tag counts as an element: ["window", 800, 600] has 3 and ["fullscreen"] has 1. The
    // length check that follows is what makes reading elements 1 and 2 valid.
    const std::size_t expected = tag == 0 ? 3 : 1;
    if (array.values.size() != expected) {
        return std::unexpected(error_at(path, fmt::format("invalid length {}, expected {} elements for variant `{}`",
                                                          array.values.size(), expected, graphics_mode_tags[tag])));
    }
    if (tag == 1) {
        return GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}};
    }
    VOSK_TRY(const float width, read_f32(array.values[1], join(path, "width")));
    VOSK_TRY(const float height, read_f32(array.values[2], join(path, "height")));
    return GraphicsModeConfig{GraphicsModeConfig::Window{width, height}};
}

Result<GraphicsModeConfig> decode_mode(const TomlValue& value, std::string_view path) {
    if (const auto* array = value.get<TomlArray>()) {
        return decode_mode_array(*array, path);
    }
    const auto* table = value.get<TomlTable>();
    if (table == nullptr) {
        return std::unexpected(invalid_type(path, value, "internally tagged enum GraphicsModeConfig"));
    }
    const TomlValue* tag_value = table->find("type");
    if (tag_value == nullptr) {
        return std::unexpected(error_at(path, "missing field `type`"));
    }
    VOSK_TRY(const std::size_t tag, decode_tag(*tag_value, graphics_mode_tags, join(path, "type")));
    // Other keys in a fullscreen table, such as a leftover `width`, are not looked at.
    if (tag == 1) {
        return GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}};
    }
    GraphicsModeConfig::Window window;
    // The whole table is passed on, `type` included, which is why the Window field list has an
    // entry for that key.
    VOSK_CHECK(Codec<GraphicsModeConfig::Window>{}.decode(window, value, path));
    return GraphicsModeConfig{window};
}

} // namespace

Result<void> Codec<InventorySlotReference>::decode(InventorySlotReference& out, const TomlValue& value,
                                                   std::string_view path) const {
    VOSK_TRY(const TomlArray* pair, read_array(value, "a tuple of size 2", path));
    // Has to precede the reads below, which index elements 0 and 1 directly.
    if (pair->values.size() != 2) {
        return std::unexpected(
            error_at(path, fmt::format("invalid length {}, expected a tuple of size 2", pair->values.size())));
    }
    VOSK_TRY(const std::size_t page, read_enum(pair->values[0], inventory_page_type_names, "InventoryPageType", path));
    // Limited to what std::size_t holds, so the cast below keeps the value on a 32-bit platform
    // too.
    VOSK_TRY(const std::uint64_t index, read_unsigned(pair->values[1], std::numeric_limits<std::size_t>::max(), path));
    out = InventorySlotReference{static_cast<InventoryPageType>(page), static_cast<std::size_t>(index)};
    return {};
}

Result<TomlValue> Codec<InventorySlotReference>::encode(const InventorySlotReference& in) const {
    // Uses the 64-bit codec for its range check: an index above 2^63 - 1 fails here, before the
    // pair is built.
    VOSK_TRY(TomlValue index, Codec<std::uint64_t>{}.encode(in.second));
    TomlArray pair;
    pair.values.push_back(TomlValue{std::string(inventory_page_type_names[static_cast<std::size_t>(in.first)])});
    pair.values.push_back(std::move(index));
    return TomlValue{std::move(pair)};
}

Result<void> Codec<GraphicsModeConfig>::decode(GraphicsModeConfig& out, const TomlValue& value,
                                               std::string_view path) const {
    // A failed read returns before the assignment, so `out` keeps its old mode.
    VOSK_TRY(out, decode_mode(value, path));
    return {};
}

Result<TomlValue> Codec<GraphicsModeConfig>::encode(const GraphicsModeConfig& in) const {
    // The window record writes its own `type` through WindowModeTagCodec; only fullscreen, which
    // has no fields, adds the key by hand.
    if (const auto* window = std::get_if<GraphicsModeConfig::Window>(&in.value)) {
        return Codec<GraphicsModeConfig::Window>{}.encode(*window);
    }
    TomlTable table;
    table.add("type", TomlValue{std::string(graphics_mode_tags[1])});
    return TomlValue{std::move(table)};
}

} // namespace vosk_client::config_codec
