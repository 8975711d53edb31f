#pragma once

// The settings records from a parsed settings document. The first error of any kind fails the
// whole read; nothing read before it is returned. Thread-safe (no shared state).

#include <string_view>

#include "src/lib/config/config.hpp"
#include "src/lib/toml/toml_document.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

[[nodiscard]] vosk_core::Result<Config> decode_config(const TomlTable& document);

// The sections with records of their own; `path` is the section's key path for error texts.
[[nodiscard]] vosk_core::Result<HotkeysConfig> decode_hotkeys(const TomlValue& value, std::string_view path);
[[nodiscard]] vosk_core::Result<SoundConfig> decode_sound(const TomlValue& value, std::string_view path);
[[nodiscard]] vosk_core::Result<InterfaceConfig> decode_interface(const TomlValue& value, std::string_view path);

} // namespace vosk_client
