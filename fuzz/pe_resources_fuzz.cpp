// Resources of Windows executables.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/ico_writer.hpp"
#include "testing/files/pe_writer.hpp"
#include "vosk-file-readers/src/pe_resources.hpp"

// Reads the resources of an executable and touches the data of each cursor group. Input that the
// reader rejects ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    const auto resources = PeResources::read(ByteView(data, size));
    if (resources) {
        for (const PeResource* r : resources->of_type(pe_resource_type_group_cursor)) {
            // Data may be absent or empty, and `back()` needs at least one byte.
            if (r->data && !r->data->empty()) {
                // The volatile variable keeps the compiler from dropping the read, so a sanitizer
                // can notice data that ends outside the input.
                volatile std::uint8_t sink = r->data->back();
                (void)sink;
            }
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    const Bytes cursor = write_cursor_resource(1, 2, write_ico_bitmap(1, 1, {255, 0, 0, 255}));
    // The final 5 is the ID under which the cursor is stored below.
    const Bytes group = write_cursor_group({{1, 2, 1, 32, static_cast<std::uint32_t>(cursor.size()), 5}});
    // The same group is stored under a number and under a name.
    const std::vector<PeResourceFixture> resources = {
        {12, 196, {}, group}, {1, 5, {}, cursor}, {12, 0, u"NAMED", group}};
    return {write_pe(resources), write_pe(resources, {.pe32_plus = true})};
}
