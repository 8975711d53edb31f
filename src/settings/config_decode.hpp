#pragma once

// The settings records from a parsed settings document. The first error of any kind fails the
// whole read; nothing read before it is returned. The keys are those of the field lists in
// config_fields.hpp. Thread-safe (no shared state).

#include "src/settings/config.hpp"
#include "src/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

[[nodiscard]] vosk_core::Result<Config> decode_config(const TomlTable& document);

} // namespace vosk_client
