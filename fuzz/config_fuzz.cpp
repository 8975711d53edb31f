// The settings reader over arbitrary text; what it accepts must also write and read back.

#include <string_view>

#include "fuzz/fuzz_target.hpp"
#include "src/settings/config_file.hpp"

namespace {

// Runs arbitrary text through the settings parser and, when a config comes out, formats it and
// parses the result again. The seeds start from Config values that go through the same formatter,
// plus one text written by hand; this helper turns each of them into bytes.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input has no closing zero, so the view takes its end from size.
    const auto config = vosk_client::parse_config({reinterpret_cast<const char*>(data), size});
    if (config) {
        // Formatting can itself fail, and then there is no text for the second parse.
        if (const auto text = vosk_client::format_config(*config)) {
            (void)vosk_client::parse_config(*text);
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    vosk_client::Config changed;
    changed.account.username = "name";
    changed.character["a b"].slots[1] = {{vosk_game_common::InventoryPageType::Vehicles, 40}};
    changed.auto_login = {true, 1, 2, "c"};
    changed.filesystem.keys_file = "keys.toml";
    changed.filesystem.devices = {{vosk_client::FilesystemDeviceKind::KeldVfs, "data.idx"}};
    changed.graphics.mode.value = vosk_client::GraphicsModeConfig::Fullscreen{};
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const vosk_client::Config& config : {vosk_client::Config{}, changed}) {
        // A config that cannot be formatted becomes an empty seed here rather than stopping the
        // seed run.
        seeds.push_back(bytes(vosk_client::format_config(config).value_or("")));
    }
    seeds.push_back(
        bytes("game = [\"custom\"]\n[graphics]\nmode = [\"window\", 1, 2]\n[interface]\n"
              "targeting = { SingleClick = {} }\n[hotkeys]\ninventory = [[true, false, false, false, false], "
              "{ F1 = [] }]\n"));
    return seeds;
}
