/*
 * Fills a record of interface texts from a table that pairs each field with its key. The build
 * walks the table once, looks each key up in the database's language and stores a view rather than
 * a copy of the text. The record then takes over the caller's shared pointer to the database,
 * which keeps those views valid. Formatting a text later works on a fresh string and leaves the
 * record unchanged.
 */
#include "vosk-data/src/client_strings.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace vosk_data {

namespace {

// A pointer to member lets a single loop assign whichever field the entry names.
struct ClientStringKey {
    std::string_view ClientStrings::*field;
    std::uint16_t key;
};

// A new text needs both a field and an entry here, with the size raised to match; a field without
// an entry stays empty. Too small a count fails to compile, but too large a one adds entries whose
// member pointer is null, which the loop must not write through.
constexpr std::array<ClientStringKey, 72> client_string_keys = {{
    {&ClientStrings::text_348, 348}, {&ClientStrings::text_315, 315}, {&ClientStrings::text_14, 14},
    {&ClientStrings::text_170, 170}, {&ClientStrings::text_106, 106}, {&ClientStrings::text_434, 434},
    {&ClientStrings::text_433, 433}, {&ClientStrings::text_125, 125}, {&ClientStrings::text_110, 110},
    {&ClientStrings::text_436, 436}, {&ClientStrings::text_435, 435}, {&ClientStrings::text_437, 437},
    {&ClientStrings::text_171, 171}, {&ClientStrings::text_107, 107}, {&ClientStrings::text_430, 430},
    {&ClientStrings::text_313, 313}, {&ClientStrings::text_80, 80},   {&ClientStrings::text_81, 81},
    {&ClientStrings::text_82, 82},   {&ClientStrings::text_83, 83},   {&ClientStrings::text_309, 309},
    {&ClientStrings::text_310, 310}, {&ClientStrings::text_319, 319}, {&ClientStrings::text_506, 506},
    {&ClientStrings::text_323, 323}, {&ClientStrings::text_34, 34},   {&ClientStrings::text_514, 514},
    {&ClientStrings::text_320, 320}, {&ClientStrings::text_321, 321}, {&ClientStrings::text_322, 322},
    {&ClientStrings::text_516, 516}, {&ClientStrings::text_318, 318}, {&ClientStrings::text_314, 314},
    {&ClientStrings::text_272, 272}, {&ClientStrings::text_515, 515}, {&ClientStrings::text_316, 316},
    {&ClientStrings::text_317, 317}, {&ClientStrings::text_307, 307}, {&ClientStrings::text_106_b, 106},
    {&ClientStrings::text_344, 344}, {&ClientStrings::text_590, 590}, {&ClientStrings::text_44, 44},
    {&ClientStrings::text_45, 45},   {&ClientStrings::text_46, 46},   {&ClientStrings::text_47, 47},
    {&ClientStrings::text_48, 48},   {&ClientStrings::text_49, 49},   {&ClientStrings::text_51, 51},
    {&ClientStrings::text_53, 53},   {&ClientStrings::text_54, 54},   {&ClientStrings::text_56, 56},
    {&ClientStrings::text_57, 57},   {&ClientStrings::text_58, 58},   {&ClientStrings::text_59, 59},
    {&ClientStrings::text_60, 60},   {&ClientStrings::text_61, 61},   {&ClientStrings::text_62, 62},
    {&ClientStrings::text_63, 63},   {&ClientStrings::text_64, 64},   {&ClientStrings::text_65, 65},
    {&ClientStrings::text_66, 66},   {&ClientStrings::text_67, 67},   {&ClientStrings::text_68, 68},
    {&ClientStrings::text_69, 69},   {&ClientStrings::text_70, 70},   {&ClientStrings::text_71, 71},
    {&ClientStrings::text_72, 72},   {&ClientStrings::text_77, 77},   {&ClientStrings::text_98, 98},
    {&ClientStrings::text_78, 78},   {&ClientStrings::text_76, 76},   {&ClientStrings::text_501, 501},
}};

} // namespace

std::string ClientStrings::quest_delete_confirm(std::string_view quest_name) const {
    std::string text(text_501);
    // Text without the marker is returned unchanged. In "Delete %s?" the marker is at 7, and its
    // two characters give way to the name. The result is not searched again, so a "%s" inside the
    // name stays.
    if (const auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, quest_name);
    }
    return text;
}

// `string_database` must not be null: the loop dereferences it unchecked.
vosk_core::Result<std::shared_ptr<const ClientStrings>>
get_client_strings(std::shared_ptr<const StringDatabase> string_database) {
    auto strings = std::make_shared<ClientStrings>();
    for (const auto& [field, key] : client_string_keys) {
        (*strings).*field =
            string_database->list_string.get_text_string(string_database->language, NumberKey(key).text())
                .value_or(std::string_view());
    }
    // Moved only after the loop, which still reads through the parameter; moving it earlier would
    // leave that pointer null.
    strings->string_database = std::move(string_database);
    return std::shared_ptr<const ClientStrings>(std::move(strings));
}

} // namespace vosk_data
