// The cursor groups of an executable, assembled and decoded.

#include "fuzz/fuzz_target.hpp"
#include "src/ui/shell/exe_resource_loader.hpp"
#include "testing/files/cursor_executable_writer.hpp"
#include "testing/files/ico_writer.hpp"
#include "testing/files/png_writer.hpp"

// Gives the input to the cursor loader as if it were an executable and ignores the result. The
// seeds are small executables holding two cursors: one with default options, one with pe32_plus
// set, and one whose cursor data is partly a PNG.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vosk_client::read_exe_cursors(std::span<const std::uint8_t>(data, size));
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    const Bytes rgba(4 * 4 * 4, 200);
    const std::vector<CursorFixture> cursors = {{196, 1, 4, 4, 1, 2, rgba}, {190, 2, 4, 4, 0, 0, rgba}};
    auto with_png = cursor_resources(cursors);
    // The PNG data must be replaced first, because the group written next records its new size.
    with_png[3].data = write_cursor_resource(0, 0, write_png(4, 4, rgba));
    with_png[2].data = write_cursor_group({{4, 8, 1, 32, static_cast<std::uint32_t>(with_png[3].data.size()), 2}});
    return {write_cursor_executable(cursors), write_cursor_executable(cursors, {.pe32_plus = true}),
            write_pe(with_png)};
}
