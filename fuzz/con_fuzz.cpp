// CON conversation files.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/con_writer.hpp"
#include "vosk-file-readers/src/con.hpp"

// Hands the input to the conversation reader and drops the result, so refused and accepted files
// are treated alike and only the act of reading is exercised. The seeds go the other way: a filled
// ConFile passes through the test writer and becomes bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    (void)ConFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_file_readers;
    ConFile file;
    file.header_names[0] = "NPC";
    file.messages = {ConMessage{1, ConMessageType::Type1, 1, "cond", "act", 10}};
    // An empty menu sits between two filled ones, so a menu without messages is covered too.
    file.menus = {ConMenu{{ConMessage{2, ConMessageType::Type0, 0, "", "pick", 11},
                           ConMessage{3, ConMessageType::Type3, 0, "c", "", 12}}},
                  ConMenu{}, ConMenu{{ConMessage{4, ConMessageType::Type2, 1, "x", "y", 13}}}};
    file.script = {0x1B, 'L', 'u', 'a', 0x40, 1, 2, 3};
    std::vector<std::vector<std::uint8_t>> seeds{vosk_testing_files::write_con(file)};
    file.script.push_back(9);
    seeds.push_back(vosk_testing_files::write_con(file, {.menu_key_sources = {0x33, 0x44, 0x55}}));
    return seeds;
}
