/*
 * Runs the toml++ parser and copies its node tree into the plain TOML values, so the result keeps
 * nothing of the parser's. convert and convert_table call each other down the tree, and
 * convert_table puts the entries of each table back in file order on the way. Both kinds of
 * exception leave parse_toml as an error value.
 */
#include "src/toml/toml_parse.hpp"

#include <algorithm>

#include <fmt/ostream.h>

#include <toml++/toml.h>

namespace vosk_client {
namespace {

// toml++ keeps a table's keys sorted; its nodes still know where they stood in the file.
bool before(const toml::source_region& a, const toml::source_region& b) {
    if (a.begin.line != b.begin.line) {
        return a.begin.line < b.begin.line;
    }
    return a.begin.column < b.begin.column;
}

TomlValue convert(const toml::node& node);

TomlTable convert_table(const toml::table& table) {
    // Only pointers are sorted; they point into `table`, which outlives this list, so no node is
    // copied before its final place is known.
    std::vector<std::pair<const toml::key*, const toml::node*>> items;
    items.reserve(table.size());
    for (const auto& [key, node] : table) {
        items.emplace_back(&key, &node);
    }
    std::ranges::stable_sort(items,
                             [](const auto& a, const auto& b) { return before(a.first->source(), b.first->source()); });
    TomlTable out;
    out.entries.reserve(items.size());
    for (const auto& [key, node] : items) {
        out.add(std::string(key->str()), convert(*node));
    }
    return out;
}

TomlValue convert(const toml::node& node) {
    switch (node.type()) {
    case toml::node_type::table:
        return TomlValue{convert_table(*node.as_table())};
    case toml::node_type::array: {
        TomlArray array;
        array.values.reserve(node.as_array()->size());
        for (const toml::node& element : *node.as_array()) {
            array.values.push_back(convert(element));
        }
        return TomlValue{std::move(array)};
    }
    case toml::node_type::string:
        return TomlValue{std::string(node.as_string()->get())};
    case toml::node_type::integer:
        return TomlValue{std::int64_t{node.as_integer()->get()}};
    case toml::node_type::floating_point:
        return TomlValue{node.as_floating_point()->get()};
    case toml::node_type::boolean:
        return TomlValue{node.as_boolean()->get()};
    case toml::node_type::date:
        return TomlValue{TomlDateTime{fmt::format("{}", fmt::streamed(*node.as_date()))}};
    case toml::node_type::time:
        return TomlValue{TomlDateTime{fmt::format("{}", fmt::streamed(*node.as_time()))}};
    case toml::node_type::date_time:
        return TomlValue{TomlDateTime{fmt::format("{}", fmt::streamed(*node.as_date_time()))}};
    case toml::node_type::none:
        break;
    }
    // Reached only for a node without a type; it becomes a date with empty text, so the function
    // returns a value on every path.
    return TomlValue{TomlDateTime{}};
}

} // namespace

std::expected<TomlTable, TomlParseError> parse_toml(std::string_view text) {
    try {
        const toml::table table = toml::parse(text);
        return convert_table(table);
    } catch (const toml::parse_error& error) {
        return std::unexpected(
            TomlParseError{std::string(error.description()), error.source().begin.line, error.source().begin.column});
    } catch (const std::exception& error) {
        // Allocation failures and the like; the parser documents only parse_error.
        return std::unexpected(TomlParseError{error.what(), 0, 0});
    }
}

} // namespace vosk_client
