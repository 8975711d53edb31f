/*
 * Writes a quest file as nested lists of groups, triggers and records, each list's count going out
 * ahead of its items and taken from the fixture's real contents.
 */
#include "testing/files/qsd_writer.hpp"

namespace vosk_testing_files {

namespace {

void write_records(ByteWriter& out, const std::vector<QsdFixtureRecord>& records) {
    for (const auto& record : records) {
        // The size includes its own field and the opcode, 4 bytes each: a 12-byte payload gives
        // 20. An override changes only this number, while the payload is written in full.
        out.u32(record.size.value_or(static_cast<std::uint32_t>(8 + record.payload.size())));
        out.u32(record.opcode).bytes(record.payload);
    }
}

} // namespace

Bytes write_qsd(const QsdFixture& fixture) {
    ByteWriter out;
    out.u32(0).u32(static_cast<std::uint32_t>(fixture.groups.size())).u16_string(fixture.name);
    for (const auto& group : fixture.groups) {
        out.u32(static_cast<std::uint32_t>(group.triggers.size())).u16_string(group.name);
        for (const auto& trigger : group.triggers) {
            out.u8(trigger.check_next);
            // Both counts come before the name, and the records follow it, conditions first.
            out.u32(static_cast<std::uint32_t>(trigger.conditions.size()));
            out.u32(static_cast<std::uint32_t>(trigger.rewards.size()));
            out.u16_string(trigger.name);
            write_records(out, trigger.conditions);
            write_records(out, trigger.rewards);
        }
    }
    return out.take();
}

} // namespace vosk_testing_files
