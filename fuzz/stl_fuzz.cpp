// STL tables, read whole and with a one-language filter, then every getter, and the lookup with a
// guessed index against the plain one.

#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/stl_writer.hpp"
#include "vosk-file-readers/src/stl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    const StlReadOptions all{};
    const StlReadOptions one{.language_filter = std::vector<std::size_t>{1}};
    for (const StlReadOptions* options : {&all, &one}) {
        VoskFileReader reader(ByteView(data, size));
        const auto table = StlFile::read(reader, *options);
        if (!table) {
            continue;
        }
        for (std::size_t language = 0; language <= table->languages.size() && language < 8; ++language) {
            for (const auto& key : table->keys()) {
                (void)table->get_text_string(language, key);
                (void)table->get_quest2_string(language, key);
                const auto entry = table->lookup_key(key);
                // The guessed lookup against the plain one: right, next to it, and far off.
                for (const std::uint32_t guess : {*entry, *entry + 1, *entry - 1, 0u, UINT32_MAX}) {
                    if (table->lookup_key(key, guess) != entry) {
                        std::abort();
                    }
                }
                (void)table->get_quest_entry(language, *entry);
                (void)table->get_item_entry(language, *entry);
                (void)table->get_normal_entry(language, *entry);
            }
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const char* kind : {"NRST01", "ITST01", "QEST01"}) {
        StlTable table{.kind = kind};
        table.add("KEY_1", 0, {"text", "comment", "q1", "q2"});
        table.add("\xC7\xD1", 1, {"\xED\x95\x9C", "", "x", "y"});
        table.add_key("EMPTY");
        table.add("KEY_1", 0, {"again", "", "", ""}); // a key given again
        seeds.push_back(write_stl(table));
    }
    return seeds;
}
