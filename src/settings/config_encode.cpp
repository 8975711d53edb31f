/*
 * Turns a Config into a table by walking its field list through encode_fields.
 */
#include "src/settings/config_encode.hpp"

#include "src/settings/config_fields.hpp"

namespace vosk_client {

vosk_core::Result<TomlTable> encode_config(const Config& config) {
    return config_codec::encode_fields(config);
}

} // namespace vosk_client
