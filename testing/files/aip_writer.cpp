/*
 * Serialises a fixture depth first: the header, then each trigger with its events, and each
 * event's conditions before its actions. Counts come from the vectors, so they match what follows.
 */
#include "testing/files/aip_writer.hpp"

namespace vosk_testing_files {

namespace {

void write_records(ByteWriter& out, const std::vector<AipFixtureRecord>& records) {
    out.u32(static_cast<std::uint32_t>(records.size()));
    for (const auto& record : records) {
        // The size includes its own field and the opcode: a 4-byte payload stores 12. An override
        // leaves the payload itself whole.
        out.u32(record.size.value_or(static_cast<std::uint32_t>(8 + record.payload.size())));
        out.u32(record.opcode).bytes(record.payload);
    }
}

} // namespace

Bytes write_aip(const AipFixture& fixture) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(fixture.triggers.size())).u32(fixture.idle_interval);
    out.u32(fixture.header_value).u32_string(fixture.name);
    for (const auto& trigger : fixture.triggers) {
        out.fixed_string(trigger.name, 32).u32(static_cast<std::uint32_t>(trigger.events.size()));
        for (const auto& event : trigger.events) {
            out.fixed_string(event.name, 32);
            write_records(out, event.conditions);
            write_records(out, event.actions);
        }
    }
    return out.take();
}

} // namespace vosk_testing_files
