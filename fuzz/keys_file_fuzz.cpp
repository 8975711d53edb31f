// The keys-file reader over arbitrary text.

#include <string>

#include <fmt/format.h>

#include "fuzz/fuzz_target.hpp"
#include "src/settings/keys_file.hpp"

// Parses the input as keys-file text and, when that succeeds, converts the result into each of the
// four key sets. The conversions are independent: one that finds its section missing or malformed
// does not keep the next from running. The text is passed with its length, as fuzz input has no
// terminating zero.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto keys = vosk_client::parse_keys_file({reinterpret_cast<const char*>(data), size})) {
        (void)vosk_client::keld_keys(*keys);
        (void)vosk_client::brask_keys(*keys);
        (void)vosk_client::ombrix_keys(*keys);
        (void)vosk_client::packet_codec_keys(*keys);
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    // Made-up values in the layout of a complete keys file.
    std::string text = "[hashed_index]\ncount_mask = \"0badf00d\"\naddends = [1, 2, 3]\nmoduli = [5, 7, 11, 4]\n"
                       "key_order = [3, 2, 1, 0]\n";
    // Each kind gets a table of its own, such as `[keld.CHR]`, all with the same key and counter.
    for (const char* kind : {"CHR", "CON", "HIM", "IFO", "LIT", "LTB", "QSD", "STB", "XML", "ZON", "ZSC"}) {
        text += fmt::format("[keld.{}]\nkey = \"000102030405060708090a0b0c0d0e0f\"\n"
                            "counter = \"f0e0d0c0b0a090807060504030201000\"\n",
                            kind);
    }
    text += "[masked_index]\ncount_key = \"01\"\noffset_key = \"02\"\nsize_key = \"03\"\nhash_key = \"04\"\n"
            "multiplier = 5\naddends = [1, 2, 3, 4, 5, 6, 7, 8]\n";
    std::string head;
    // 7 and 40 share no factor, so the 40 steps give each number from 0 to 39 exactly once: 0, 7,
    // 14, 21, 28, 35, 2 and so on. Changing the step to a multiple of 2 or 5 would bring repeats.
    for (int i = 0; i < 40; ++i) {
        head += fmt::format("{}{}", i == 0 ? "" : ", ", (i * 7) % 40);
    }
    // The numbered placeholder `{0}` puts the same list into both head-bit settings.
    text += fmt::format("[packet_codec]\nlogin_seed = \"12345678\"\nlogin_row_seed_types = [0, 1, 2, 3, 0, 1, 2, 3, 0, "
                        "1, 2, 3, 0, 1, 2, 3]\nlogin_index_seed_type = 2\nseed_type_mapping = [3, 2, 1, 0]\n"
                        "client_head_bits = [{0}]\nserver_head_bits = [{0}]\nhead_mask_rows = [1, 2, 3, 4, 5]\n"
                        "payload_row_offset = 6\npayload_column_offset = 2047\n",
                        head);
    return {std::vector<std::uint8_t>(text.begin(), text.end())};
}
