/*
 * Turns a table tree into TOML text by appending to one string. Emitter walks the tables depth
 * first, keeps the key path of the current table in a vector for its header, and hands plain
 * values to append_inline, which recurses through arrays and inline tables. The is_sub_table test
 * decides which of the two forms an entry gets, and both passes over a table use it, so an entry
 * is written exactly once. The first key or string that is not valid UTF-8 ends the run with an
 * error, and the text built so far is dropped.
 */
#include "src/toml/toml_emit.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_client {
namespace {

using vosk_core::Result;

// Bare keys hold only ASCII letters, digits, '_' and '-'. An empty key must be quoted, and so must
// one like "a.b", whose dot would otherwise split it into two nested keys.
bool is_bare_key(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

Result<void> append_string(std::string& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The whole text is checked before the first byte is appended, so a rejected string adds
    // nothing to `out`.
    if (!vosk_file_readers::is_valid_utf8({bytes, text.size()})) {
        return std::unexpected(vosk_core::Error("a text value is not valid UTF-8"));
    }
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                fmt::format_to(std::back_inserter(out), "\\u{:04X}",
                               static_cast<unsigned>(static_cast<unsigned char>(c)));
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return {};
}

Result<void> append_key(std::string& out, std::string_view key) {
    if (is_bare_key(key)) {
        out += key;
        return {};
    }
    return append_string(out, key);
}

Result<void> append_path(std::string& out, const std::vector<std::string_view>& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            out += '.';
        }
        VOSK_CHECK(append_key(out, path[i]));
    }
    return {};
}

// An empty array has no element to carry a [[header]], and an array mixing tables with other
// values cannot be written as blocks. Both count as plain and go inline, as [] or [1, { a = 2 }].
bool is_table_array(const TomlValue& value) {
    const auto* array = value.get<TomlArray>();
    if (array == nullptr || array->values.empty()) {
        return false;
    }
    for (const TomlValue& element : array->values) {
        if (element.get<TomlTable>() == nullptr) {
            return false;
        }
    }
    return true;
}

bool is_sub_table(const TomlValue& value) {
    return value.get<TomlTable>() != nullptr || is_table_array(value);
}

Result<void> append_inline(std::string& out, const TomlValue& value);

Result<void> append_inline_table(std::string& out, const TomlTable& table) {
    out += '{';
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        out += i == 0 ? " " : ", ";
        VOSK_CHECK(append_key(out, table.entries[i].key));
        out += " = ";
        VOSK_CHECK(append_inline(out, table.entries[i].value));
    }
    out += table.entries.empty() ? "}" : " }";
    return {};
}

Result<void> append_inline(std::string& out, const TomlValue& value) {
    if (const bool* b = value.get<bool>()) {
        out += *b ? "true" : "false";
    } else if (const std::int64_t* integer = value.get<std::int64_t>()) {
        fmt::format_to(std::back_inserter(out), "{}", *integer);
    } else if (const double* d = value.get<double>()) {
        out += format_toml_float(*d);
    } else if (const std::string* s = value.get<std::string>()) {
        VOSK_CHECK(append_string(out, *s));
    } else if (const TomlDateTime* date_time = value.get<TomlDateTime>()) {
        out += date_time->text;
    } else if (const TomlArray* a = value.get<TomlArray>()) {
        out += '[';
        for (std::size_t i = 0; i < a->values.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            VOSK_CHECK(append_inline(out, a->values[i]));
        }
        out += ']';
    } else if (const TomlTable* t = value.get<TomlTable>()) {
        VOSK_CHECK(append_inline_table(out, *t));
    }
    return {};
}

// Good for one run: `run` moves `out_` away, and an error return leaves `path_` with keys still
// pushed. `path_` holds views of the document's own keys, so the document must stay alive and
// unchanged until `run` returns.
class Emitter {
public:
    Result<std::string> run(const TomlTable& document) {
        VOSK_CHECK(table_body(document, /*header=*/std::nullopt));
        return std::move(out_);
    }

private:
    std::string out_;
    std::vector<std::string_view> path_;

    Result<void> header(bool array_of_tables) {
        if (!out_.empty()) {
            out_ += '\n';
        }
        out_ += array_of_tables ? "[[" : "[";
        VOSK_CHECK(append_path(out_, path_));
        out_ += array_of_tables ? "]]\n" : "]\n";
        return {};
    }

    // `header`: none for the document itself, else whether the table is an element of an array
    // of tables (whose header is always written).
    Result<void> table_body(const TomlTable& table, std::optional<bool> header_kind) {
        bool has_plain = false;
        for (const TomlEntry& entry : table.entries) {
            has_plain = has_plain || !is_sub_table(entry.value);
        }
        // With a table `a` that holds only a table `b` with x = 1, `a` gets no header and the text
        // starts with [a.b], which defines `a` by itself. An empty table does get its header,
        // since nothing else would record that it exists.
        if (header_kind && (*header_kind || has_plain || table.entries.empty())) {
            VOSK_CHECK(header(*header_kind));
        }
        // Plain values must come before any sub-table: in TOML a key belongs to the last header
        // above it, so a value written after [a.b] would be read back as part of `b`.
        for (const TomlEntry& entry : table.entries) {
            if (!is_sub_table(entry.value)) {
                VOSK_CHECK(append_key(out_, entry.key));
                out_ += " = ";
                VOSK_CHECK(append_inline(out_, entry.value));
                out_ += '\n';
            }
        }
        for (const TomlEntry& entry : table.entries) {
            if (!is_sub_table(entry.value)) {
                continue;
            }
            path_.push_back(entry.key);
            if (const TomlTable* sub = entry.value.get<TomlTable>()) {
                VOSK_CHECK(table_body(*sub, false));
            } else {
                for (const TomlValue& element : entry.value.get<TomlArray>()->values) {
                    VOSK_CHECK(table_body(*element.get<TomlTable>(), true));
                }
            }
            path_.pop_back();
        }
        return {};
    }
};

} // namespace

std::string format_toml_float(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    std::string text = fmt::format("{}", value);
    // Without a point or an exponent the text would read back as an integer: 1280 becomes
    // "1280.0", while "1e+20" and "0.5" stay as they are.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

Result<std::string> emit_toml(const TomlTable& document) {
    return Emitter{}.run(document);
}

} // namespace vosk_client
