#pragma once

// The settings records as a document in the order and shape the settings file is written in.
// The password, `config_path` and `monitor_resolutions` are left out. Fails only for an unsigned
// value TOML cannot hold (above 2^63 - 1). Thread-safe (no shared state).

#include "src/settings/config.hpp"
#include "src/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

[[nodiscard]] vosk_core::Result<TomlTable> encode_config(const Config& config);

} // namespace vosk_client
