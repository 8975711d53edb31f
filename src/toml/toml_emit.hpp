#pragma once

// Writes a `TomlTable` as TOML text in the settings file's layout: entries in the table's order;
// every table as a standard table with its dotted header, its plain values first and its
// sub-tables after them, depth first; no header for a table that holds only sub-tables; a
// non-empty array of tables as [[header]] blocks; other arrays inline; a blank line before every
// header but the first. Floats keep a decimal point. Text that is not UTF-8 is an error (TOML
// cannot hold it). Thread-safe (no shared state).

#include <string>

#include "src/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

[[nodiscard]] vosk_core::Result<std::string> emit_toml(const TomlTable& document);

// The shortest text that reads back as `value`, with ".0" on whole numbers ("1280.0", "0.6000000238418579").
[[nodiscard]] std::string format_toml_float(double value);

} // namespace vosk_client
