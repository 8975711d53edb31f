// A conversation file from arbitrary bytes built into pages as the conversation window builds
// them: its script run, then every menu from 0 and every answer's menu, with texts full of
// placeholders and markup. Menus that lead back, deep chains and scripts that fail must end with
// a page, never a crash, a hang or unbounded growth.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.hpp"
#include "src/scripting/lua4/lua4_function.hpp"
#include "src/ui/quests/conversation_page.hpp"
#include "testing/files/ltb_writer.hpp"
#include "testing/sample_data/event_files.hpp"
#include "vosk-file-readers/src/con.hpp"

namespace {

using namespace vosk_client;

struct NoHost final : lua4::Lua4VMHostClosures {
    std::expected<std::vector<lua4::Lua4Value>, lua4::Lua4VMError>
    call_host_closure(const std::string& name, std::vector<lua4::Lua4Value>) override {
        return std::unexpected(lua4::Lua4VMError::global_not_found(name));
    }
};

const GameData& texts() {
    static const GameData data = [] {
        vosk_testing_files::LtbTable table;
        table.rows = 8;
        table.columns = 3;
        const char* samples[] = {"<NAME> {b}<LEVEL>{/b}", "{fc=12}red{/fc}{br}",  "{",     "<",
                                 "{fc=-99999999999}x",    "{FC=+3}{BR}{unknown}", "plain", "{}{}<><"};
        for (std::size_t row = 0; row < 8; ++row) {
            table.set(row, 2, samples[row]);
        }
        const auto bytes = vosk_testing_files::write_ltb(table);
        vosk_file_readers::VoskFileReader reader(bytes);
        GameData out;
        out.event_language_table =
            std::make_shared<const vosk_file_readers::LtbFile>(*vosk_file_readers::LtbFile::read(reader, {}));
        return out;
    }();
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    auto con = vosk_file_readers::ConFile::read(reader, {});
    if (!con) {
        return 0;
    }
    NoHost host;
    lua4::Lua4VM vm(lua4::Lua4VMLimits{.instructions_per_call = 20'000, .call_depth = 200});
    if (auto main = lua4::Lua4Function::from_bytes(con->script)) {
        (void)vm.call_lua_function(host, **main, {});
    }
    const lua4::Lua4Value owner;
    const std::string name = "Fuzz";
    GeneratedDialog page;
    (void)page.run_menu(vm, host, *con, owner, texts(), 0, &name, 7);
    for (std::size_t m = 0; m < con->menus.size() && m < 64; ++m) {
        (void)page.run_menu(vm, host, *con, owner, texts(), static_cast<std::int32_t>(m), &name, 7);
        for (std::size_t i = 0; i < page.responses.size() && i < 64; ++i) {
            GeneratedDialog next = page;
            (void)next.run_menu(vm, host, *con, owner, texts(), page.responses[i].menu_index, &name, 7);
        }
        // Every entry adds at most one answer, so a page never outgrows the file.
        std::size_t entries = 0;
        for (const auto& menu : con->menus) {
            entries += menu.messages.size();
        }
        if (page.responses.size() > entries * (con->menus.size() + 1)) {
            std::abort();
        }
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)message_layout_job(size % 10, resolve_message_placeholders(text, &name, 3));
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    return {vosk_testing_sample_data::sample_conversation()};
}
