#pragma once

// The user's keys file: the constants of the keyed archive layouts and of the packet codec, which
// the program never ships. A TOML file with up to four tables, each optional, each complete when
// present:
//
//   [hashed_index]  count_mask = "8 hex digits", addends = [3 × 0..2^32-1],
//                   moduli = [4 × 1..2^32-1], key_order = [4 × 0..3]      (keld and brask indexes)
//   [keld.<EXT>]    key = "32 hex digits", counter = "32 hex digits", for each of CHR, CON, HIM,
//                   IFO, LIT, LTB, QSD, STB, XML, ZON, ZSC
//   [masked_index]  count_key, offset_key, size_key, hash_key = "2 hex digits",
//                   multiplier = 0..255, addends = [8 × 0..255]
//   [packet_codec]  login_seed = "8 hex digits", login_row_seed_types = [16 × 0..3],
//                   login_index_seed_type = 0..3, seed_type_mapping = [4 × 0..3],
//                   client_head_bits, server_head_bits = [permutation of 0..39],
//                   head_mask_rows = [5 × 0..15], payload_row_offset = 0..15,
//                   payload_column_offset = 0..2047
//
// The file is only read. No value from it ever reaches a log line or an error text: errors name
// the table and key, never what it held. Thread-safe (no shared state).

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/archive_keys.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_client {

// The tables that were present. Holds secrets: never format or log it.
struct KeysFile {
    std::optional<vosk_file_readers::HashedIndexKeys> hashed_index;
    std::optional<std::array<vosk_file_readers::KeldFileKey, vosk_file_readers::keld_extensions.size()>> keld;
    std::optional<vosk_file_readers::OmbrixKeys> masked_index;
    std::optional<vosk_network_zarn::PacketCodecKeys> packet_codec;
};

[[nodiscard]] vosk_core::Result<KeysFile> load_keys_file(const std::filesystem::path& path);
[[nodiscard]] vosk_core::Result<KeysFile> parse_keys_file(std::string_view text);

// The keys one archive kind or the codec needs; an error names the missing table.
[[nodiscard]] vosk_core::Result<vosk_file_readers::KeldKeys> keld_keys(const KeysFile& keys);
[[nodiscard]] vosk_core::Result<vosk_file_readers::BraskKeys> brask_keys(const KeysFile& keys);
[[nodiscard]] vosk_core::Result<vosk_file_readers::OmbrixKeys> ombrix_keys(const KeysFile& keys);
[[nodiscard]] vosk_core::Result<vosk_network_zarn::PacketCodecKeys> packet_codec_keys(const KeysFile& keys);

} // namespace vosk_client
