// The AIP reader over arbitrary bytes.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/aip_writer.hpp"
#include "vosk-file-readers/src/aip.hpp"

// Bytes that do not parse are a normal outcome, so the result of the read is dropped and 0
// returned; only a crash, a hang or a sanitizer report counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::AipFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    auto rec = [](std::uint32_t opcode, ByteWriter payload) {
        return AipFixtureRecord{opcode, payload.take(), std::nullopt};
    };
    // The first list holds the records with 0x04 opcodes, the second those with 0x0B. Zeros fill
    // up the payloads: the first record has 4 + 1 + 3 = 8 bytes, while the last has an empty
    // payload.
    AipFixtureEvent event{"event",
                          {rec(0x04000002, ByteWriter{}.u32(1).u8(1).zeros(3)),
                           rec(0x0400001C, ByteWriter{}.i32(1).u8(1).zeros(1).i16(2).i16(3).u16(4).u8(10).zeros(3)),
                           rec(0x04000019, ByteWriter{}.u8(3).u8(8).u8(30).u8(17).u8(45).zeros(3)),
                           rec(0x04000020, ByteWriter{}.zeros(12))},
                          {rec(0x0B000012, ByteWriter{}.u16(1).u16(2).u16(3).u16(4).u16(5).zeros(4)),
                           rec(0x0B00001F, ByteWriter{}.u16_string("text")),
                           rec(0x0B00001A, ByteWriter{}.u16(1).zeros(2).i32(5).u8(6).zeros(3)),
                           rec(0x0B000026, ByteWriter{}.u16(3).u8(1).zeros(1).i32(20).u8(1).zeros(3)),
                           rec(0x0B000016, ByteWriter{})}};
    AipFixture fixture;
    fixture.idle_interval = 5;
    // The same event appears twice in one trigger and once in the next, so the seed has more than
    // one entry at both levels.
    fixture.triggers = {AipFixtureTrigger{"trigger", {event, event}}, AipFixtureTrigger{"second", {event}}};
    return {write_aip(fixture), write_aip(AipFixture{})};
}
