// Both QSD forms over arbitrary bytes. Whatever the editor form reads and can write must read back.
// Every trigger name read, and the input itself as a name, hashes alike by the quest trigger hash's
// ASCII path and by the plain loop.

#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/qsd_writer.hpp"
#include "vosk-data/src/quest_trigger_hash.hpp"
#include "vosk-file-readers/src/file_name_hash.hpp"
#include "vosk-file-readers/src/qsd.hpp"
#include "vosk-file-readers/src/qsd_editor_friendly.hpp"

namespace {

// Aborts on a mismatch, because a fuzz target reports a broken rule by crashing, not by its return
// value.
void check_trigger_hash(std::string_view name) {
    if (vosk_data::QuestTriggerHash::from(name).hash != vosk_file_readers::FileNameHash::hash_text(name)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input's bytes go in unconverted with their length given, so a zero byte does not end the
    // name and it need not be valid UTF-8.
    check_trigger_hash(std::string_view(reinterpret_cast<const char*>(data), size));
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    if (const auto read = vosk_file_readers::qsd::QsdFile::read(reader, {})) {
        for (const auto& trigger : read->triggers) {
            check_trigger_hash(trigger.name);
        }
    }

    using vosk_file_readers::qsd_editor_friendly::QsdFile;
    vosk_file_readers::VoskFileReader editor_reader(vosk_file_readers::ByteView(data, size));
    const auto file = QsdFile::read(editor_reader, {});
    if (!file) {
        return 0;
    }
    vosk_file_readers::VoskFileWriter writer;
    // A file that reads but cannot be written is let through. Once it is written, the bytes must
    // be accepted again, though their content is not compared with the first read.
    if (!file->write(writer)) {
        return 0;
    }
    vosk_file_readers::VoskFileReader again(writer.bytes());
    if (!QsdFile::read(again, {})) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    auto rec = [](std::uint32_t opcode, ByteWriter payload) {
        return QsdFixtureRecord{opcode, payload.take(), std::nullopt};
    };
    // Opcode 18 is in both lists with different layouts: its payload is 8 bytes in the first (five
    // single bytes and 3 zeros) and 12 in the second (4 + 2 + 2 + 2 and 2 zeros).
    QsdFixtureTrigger first{
        "first",
        1,
        {rec(1, ByteWriter{}.u32(1).u16(1).u16(0x100).i16(-1).u8(10).u8(0)),
         rec(4, ByteWriter{}.u32(1).u32(5001).u32(0).u32(1).u8(2).zeros(3)),
         rec(18, ByteWriter{}.u8(0).u8(8).u8(30).u8(17).u8(0).zeros(3)), rec(31, ByteWriter{}.zeros(4))},
        {rec(8, ByteWriter{}.u32(900).u32(3).u8(3).zeros(3).u32(4).i32(-100).i32(250).i32(10).u32(1)),
         rec(9, ByteWriter{}.u16_string("second").zeros(2)), rec(18, ByteWriter{}.u32(8).u16(1).u16(1).u16(2).zeros(2)),
         rec(19, ByteWriter{}.u16(1).u16(2).u16(0).bytes("abc").u8(0)), rec(0x01000011, ByteWriter{})}};
    QsdFixtureTrigger second{"second",
                             0,
                             {rec(13, ByteWriter{}.u32(1))},
                             {rec(13, ByteWriter{}.u8(1).zeros(3).u32(30).u16_string("first"))}};
    QsdFixture fixture;
    fixture.groups = {QsdFixtureGroup{"group", {first, second}}, QsdFixtureGroup{"other", {second}}};
    // Names in both letter cases and beyond ASCII, for the trigger hash's two paths.
    QsdFixture names;
    // The characters @, [, backquote and { sit right beside the letter ranges in ASCII, where a
    // case fold that is off by one would show. The 0xFF byte is a literal of its own so that the
    // letters of "bad" are not read as more hex digits.
    names.groups = {
        QsdFixtureGroup{"names",
                        {QsdFixtureTrigger{"Gate-open_Zz@[`{", 0, {}, {}}, QsdFixtureTrigger{"caf\u00e9", 0, {}, {}},
                         QsdFixtureTrigger{std::string("\xFF") + "bad", 0, {}, {}}}}};
    return {write_qsd(fixture), write_qsd(QsdFixture{}), write_qsd(names)};
}
