/*
 * Turns the text of a TOML keys file into typed key records and hands each consumer the part it
 * needs. Parsing runs one reader per table; an absent table leaves its optional empty, while a
 * present one must pass its reader's checks or the whole parse fails. Readers fetch values through
 * `TableReader`, which checks type, length and range on 64-bit integers and hex strings, and only
 * afterwards narrow them to the record's field types. Absence becomes an error later, when an
 * accessor such as `keld_keys` is asked for keys whose table was not there.
 */
#include "src/settings/keys_file.hpp"

#include <fmt/format.h>

#include "src/settings/config_file.hpp"
#include "src/toml/toml_parse.hpp"
#include "vosk-file-readers/src/mapped_file.hpp"

namespace vosk_client {
namespace {

using vosk_core::Error;
using vosk_core::Result;
using vosk_file_readers::keld_extensions;

// Every error names where, never what: the values are secrets.
Error bad(std::string_view table, std::string_view key, std::string_view what) {
    // With table `packet_codec`, key `login_seed` and the text "is missing" this gives
    // "[packet_codec] login_seed is missing". Callers may put expected bounds and counts into
    // `what`, but not the value that was read.
    return Error(fmt::format("[{}] {} {}", table, key, what));
}

// Checked access to the values of one table. The name serves only the error texts, so nested
// tables can pass their full dotted name. It borrows the table, so a reader must not outlive the
// parsed document.
class TableReader {
public:
    TableReader(const TomlTable& table, std::string name) : table_(table), name_(std::move(name)) {}

    // On success the pointer is never null and points into the table, so callers dereference it
    // without a test of their own.
    Result<const TomlValue*> get(std::string_view key) const {
        const TomlValue* value = table_.find(key);
        if (value == nullptr) {
            return std::unexpected(bad(name_, key, "is missing"));
        }
        return value;
    }

    // Both bounds are inclusive.
    Result<std::int64_t> integer(std::string_view key, std::int64_t min, std::int64_t max) const {
        VOSK_TRY(const TomlValue* value, get(key));
        return integer_value(*value, key, min, max);
    }

    // Reads an array of exactly N integers, each held to the same inclusive bounds. The first bad
    // element ends the read, and the error names the key but not the element's position.
    template <std::size_t N>
    Result<std::array<std::int64_t, N>> integers(std::string_view key, std::int64_t min, std::int64_t max) const {
        VOSK_TRY(const TomlValue* value, get(key));
        const auto* array = value->get<TomlArray>();
        if (array == nullptr) {
            return std::unexpected(bad(name_, key, "is not an array"));
        }
        // Must come before the loop, which indexes both the parsed array and `out` up to N without
        // further checks.
        if (array->values.size() != N) {
            return std::unexpected(
                bad(name_, key, fmt::format("must hold {} values, not {}", N, array->values.size())));
        }
        std::array<std::int64_t, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            VOSK_TRY(out[i], integer_value(array->values[i], key, min, max));
        }
        return out;
    }

    // Decodes a string of hex digits into N bytes in reading order, two digits to a byte, in
    // either letter case.
    template <std::size_t N>
    Result<std::array<std::uint8_t, N>> hex(std::string_view key) const {
        VOSK_TRY(const TomlValue* value, get(key));
        const auto* text = value->get<std::string>();
        if (text == nullptr) {
            return std::unexpected(bad(name_, key, "is not a string"));
        }
        // The exact length leaves no room for a "0x" prefix or separators, and it keeps `i / 2`
        // below N in the loop.
        if (text->size() != 2 * N) {
            return std::unexpected(bad(name_, key, fmt::format("must hold {} hex digits", 2 * N)));
        }
        std::array<std::uint8_t, N> out{};
        for (std::size_t i = 0; i < 2 * N; ++i) {
            const int digit = hex_digit((*text)[i]);
            if (digit < 0) {
                return std::unexpected(bad(name_, key, "holds a character that is not a hex digit"));
            }
            // The first digit of a pair lands in the low half and the second pushes it up: for
            // "3f" the byte goes from 0 to 0x03, then to 0x30 | 0x0F = 0x3F. This relies on `out`
            // starting at zero.
            out[i / 2] = static_cast<std::uint8_t>(out[i / 2] << 4 | digit);
        }
        return out;
    }

    // Reads eight hex digits as a number, most significant byte first, whatever the host's byte
    // order: "0000012c" becomes the bytes 00 00 01 2C and then 256 + 44 = 300. Each shifted byte
    // is widened first, so that the shifts work on unsigned 32-bit values and not on a promoted
    // `int`.
    Result<std::uint32_t> hex32(std::string_view key) const {
        VOSK_TRY(const auto bytes, hex<4>(key));
        return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
    }

private:
    const TomlTable& table_;
    // Owned and not a view, since `read_keld` builds its names at run time.
    std::string name_;

    // The digit's value from 0 to 15, or -1 for any other character; the signed return type is
    // what lets `hex` tell the two apart.
    static int hex_digit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // The one place where integers are checked, for single values and array elements alike. The
    // value must be stored as an integer: a number written as a string is refused, not converted.
    Result<std::int64_t> integer_value(const TomlValue& value, std::string_view key, std::int64_t min,
                                       std::int64_t max) const {
        const auto* number = value.get<std::int64_t>();
        if (number == nullptr) {
            return std::unexpected(bad(name_, key, "holds a value that is not an integer"));
        }
        if (*number < min || *number > max) {
            return std::unexpected(bad(name_, key, fmt::format("holds a value outside {}-{}", min, max)));
        }
        return *number;
    }
};

// Has three outcomes: a pointer into `document`, null when the name is absent, and an error when
// the name holds something other than a table. Success may therefore still mean null, and callers
// must test for it.
Result<const TomlTable*> sub_table(const TomlTable& document, std::string_view name) {
    const TomlValue* value = document.find(name);
    if (value == nullptr) {
        return nullptr;
    }
    const auto* table = value->get<TomlTable>();
    if (table == nullptr) {
        return std::unexpected(Error(fmt::format("[{}] is not a table", name)));
    }
    return table;
}

// Converts element by element without checking, so the values must already have been read with
// bounds that fit T. It also turns numbers into enum values, as for the seed types.
template <class T, std::size_t N>
std::array<T, N> narrow(const std::array<std::int64_t, N>& values) {
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = static_cast<T>(values[i]);
    }
    return out;
}

// Kept as a 64-bit signed value so that it can serve as an upper bound in `integers`, where
// 4294967295 must not wrap.
constexpr std::int64_t u32_max = 0xFFFF'FFFF;

Result<vosk_file_readers::HashedIndexKeys> read_hashed_index(const TomlTable& table) {
    const TableReader in(table, "hashed_index");
    vosk_file_readers::HashedIndexKeys keys;
    VOSK_TRY(keys.count_mask, in.hex32("count_mask"));
    VOSK_TRY(const auto addends, in.integers<3>("addends", 0, u32_max));
    // The lower bound is 1 here, unlike for the addends, so a zero modulus never reaches the
    // record.
    VOSK_TRY(const auto moduli, in.integers<4>("moduli", 1, u32_max));
    VOSK_TRY(const auto order, in.integers<4>("key_order", 0, 3));
    keys.addends = narrow<std::uint32_t>(addends);
    keys.moduli = narrow<std::uint32_t>(moduli);
    keys.key_order = narrow<std::uint8_t>(order);
    return keys;
}

// Entry i of the result belongs to `keld_extensions[i]`. The records are not labelled with their
// extension here, so the position is the only link and the order must be kept.
Result<std::array<vosk_file_readers::KeldFileKey, keld_extensions.size()>> read_keld(const TomlTable& table) {
    std::array<vosk_file_readers::KeldFileKey, keld_extensions.size()> files{};
    for (std::size_t i = 0; i < keld_extensions.size(); ++i) {
        const std::string name = fmt::format("keld.{}", keld_extensions[i]);
        VOSK_TRY(const TomlTable* kind, sub_table(table, keld_extensions[i]));
        // Null is acceptable for a top-level table but not here: once [keld] exists, each
        // extension must have its own sub-table.
        if (kind == nullptr) {
            return std::unexpected(Error(fmt::format("[{}] is missing", name)));
        }
        const TableReader in(*kind, name);
        VOSK_TRY(files[i].key, in.hex<16>("key"));
        VOSK_TRY(files[i].counter, in.hex<16>("counter"));
    }
    return files;
}

// The four single-byte keys go through `hex<1>` to get the same checks as longer ones, then
// element 0 is taken out: "a5" becomes 165. The multiplier and addends are plain integers, bounded
// to 0-255 so that the casts to a byte lose nothing.
Result<vosk_file_readers::OmbrixKeys> read_masked_index(const TomlTable& table) {
    const TableReader in(table, "masked_index");
    vosk_file_readers::OmbrixKeys keys;
    VOSK_TRY(const auto count_key, in.hex<1>("count_key"));
    VOSK_TRY(const auto offset_key, in.hex<1>("offset_key"));
    VOSK_TRY(const auto size_key, in.hex<1>("size_key"));
    VOSK_TRY(const auto hash_key, in.hex<1>("hash_key"));
    VOSK_TRY(const std::int64_t multiplier, in.integer("multiplier", 0, 255));
    VOSK_TRY(const auto addends, in.integers<8>("addends", 0, 255));
    keys.count_key = count_key[0];
    keys.offset_key = offset_key[0];
    keys.size_key = size_key[0];
    keys.hash_key = hash_key[0];
    keys.multiplier = static_cast<std::uint8_t>(multiplier);
    keys.addends = narrow<std::uint8_t>(addends);
    return keys;
}

Result<vosk_network_zarn::PacketCodecKeys> read_packet_codec(const TomlTable& table) {
    using vosk_network_zarn::SeedType;
    const TableReader in(table, "packet_codec");
    vosk_network_zarn::PacketCodecKeys keys;
    VOSK_TRY(keys.login_seed, in.hex32("login_seed"));
    // The 0-3 bound on seed types is what makes the later unchecked casts to `SeedType`
    // acceptable; widen one only together with the other.
    VOSK_TRY(const auto row_seed_types, in.integers<16>("login_row_seed_types", 0, 3));
    VOSK_TRY(const std::int64_t index_seed_type, in.integer("login_index_seed_type", 0, 3));
    VOSK_TRY(const auto mapping, in.integers<4>("seed_type_mapping", 0, 3));
    VOSK_TRY(const auto client_head, in.integers<40>("client_head_bits", 0, 39));
    VOSK_TRY(const auto server_head, in.integers<40>("server_head_bits", 0, 39));
    VOSK_TRY(const auto mask_rows, in.integers<5>("head_mask_rows", 0, 15));
    VOSK_TRY(const std::int64_t row_offset, in.integer("payload_row_offset", 0, 15));
    // Reaches beyond 255, hence the 16-bit cast below where the neighbouring fields use a byte.
    VOSK_TRY(const std::int64_t column_offset, in.integer("payload_column_offset", 0, 2047));
    keys.login_row_seed_types = narrow<SeedType>(row_seed_types);
    keys.login_index_seed_type = static_cast<SeedType>(index_seed_type);
    keys.seed_type_mapping = narrow<SeedType>(mapping);
    keys.client_head.bit_positions = narrow<std::uint8_t>(client_head);
    keys.server_head.bit_positions = narrow<std::uint8_t>(server_head);
    keys.head_mask_rows = narrow<std::uint8_t>(mask_rows);
    keys.payload_row_offset = static_cast<std::uint8_t>(row_offset);
    keys.payload_column_offset = static_cast<std::uint16_t>(column_offset);
    // The readers above judge values one at a time; this judges the finished record, so it has to
    // stay after the last assignment. Its message is passed on behind the table's name.
    if (auto valid = vosk_network_zarn::validate(keys); !valid) {
        return std::unexpected(Error(fmt::format("[packet_codec] {}", valid.error().message())));
    }
    return keys;
}

// Runs `read` only when the table exists. An absent table is a success that leaves `out` as it
// was, and a failed read returns before `out` is assigned.
template <class T, class F>
Result<void> read_optional_table(const TomlTable& document, std::string_view name, std::optional<T>& out, F read) {
    VOSK_TRY(const TomlTable* table, sub_table(document, name));
    if (table != nullptr) {
        VOSK_TRY(out, read(*table));
    }
    return {};
}

Error missing_table(std::string_view name) {
    return Error(fmt::format("The keys file has no [{}] table", name));
}

} // namespace

// Tables are read in a fixed order and the first error ends the parse, so a file with several
// mistakes reports one at a time. A document with none of the four tables gives an empty
// `KeysFile`, not an error, and other table names are ignored.
Result<KeysFile> parse_keys_file(std::string_view text) {
    auto document = parse_toml(text);
    if (!document) {
        // The parser's description may quote the file; give the position only.
        return std::unexpected(Error(fmt::format("The keys file is not valid TOML (line {}, column {})",
                                                 document.error().line, document.error().column)));
    }
    KeysFile keys;
    VOSK_CHECK(read_optional_table(*document, "hashed_index", keys.hashed_index, read_hashed_index));
    VOSK_CHECK(read_optional_table(*document, "keld", keys.keld, read_keld));
    VOSK_CHECK(read_optional_table(*document, "masked_index", keys.masked_index, read_masked_index));
    VOSK_CHECK(read_optional_table(*document, "packet_codec", keys.packet_codec, read_packet_codec));
    return keys;
}

Result<KeysFile> load_keys_file(const std::filesystem::path& path) {
    const auto bytes = vosk_file_readers::read_regular_file(path);
    if (!bytes) {
        return std::unexpected(
            Error(fmt::format("Failed to read the keys file {}: {}", display_path(path), bytes.error().message())));
    }
    const std::string text(bytes->begin(), bytes->end());
    // Parse errors name only a table or position, so the path is added here, where it is known.
    return with_context(parse_keys_file(text), fmt::format("Failed to read the keys file {}", display_path(path)));
}

// Needs two tables; when both are absent the error names `hashed_index`, which is tested first.
// The result holds copies and does not depend on `keys` staying alive.
Result<vosk_file_readers::KeldKeys> keld_keys(const KeysFile& keys) {
    if (!keys.hashed_index) {
        return std::unexpected(missing_table("hashed_index"));
    }
    if (!keys.keld) {
        return std::unexpected(missing_table("keld"));
    }
    return vosk_file_readers::KeldKeys{*keys.hashed_index, *keys.keld};
}

// Shares `hashed_index` with `keld_keys`, so a file without [keld] can still serve this kind.
Result<vosk_file_readers::BraskKeys> brask_keys(const KeysFile& keys) {
    if (!keys.hashed_index) {
        return std::unexpected(missing_table("hashed_index"));
    }
    return vosk_file_readers::BraskKeys{*keys.hashed_index};
}

Result<vosk_file_readers::OmbrixKeys> ombrix_keys(const KeysFile& keys) {
    if (!keys.masked_index) {
        return std::unexpected(missing_table("masked_index"));
    }
    return *keys.masked_index;
}

Result<vosk_network_zarn::PacketCodecKeys> packet_codec_keys(const KeysFile& keys) {
    if (!keys.packet_codec) {
        return std::unexpected(missing_table("packet_codec"));
    }
    return *keys.packet_codec;
}

} // namespace vosk_client
