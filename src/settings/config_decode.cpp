/*
 * Reads a parsed document into a Config by matching each top-level key against the section list
 * and decoding the match into the section at that position.
 */
#include "src/settings/config_decode.hpp"

#include "src/settings/config_fields.hpp"

namespace vosk_client {

vosk_core::Result<Config> decode_config(const TomlTable& document) {
    static const std::vector<toml_decode::FieldInfo> sections = config_codec::field_infos<Config>();
    Config config;
    for (const TomlEntry& entry : document.entries) {
        for (std::size_t position = 0; position < sections.size(); ++position) {
            // A key that names no section is skipped without an error, and a section not in the
            // document keeps its defaults.
            if (sections[position].name == entry.key) {
                VOSK_CHECK(config_codec::decode_field(config, position, entry.value, entry.key));
            }
        }
    }
    return config;
}

} // namespace vosk_client
