// A dialog layout file: the UTF-8 check, the strict XML reader and the layout rules, then a
// lookup over the tree that was read.

#include <string>

#include "fuzz/fuzz_target.hpp"
#include "src/ui/shell/dialog_loader.hpp"
#include "testing/files/layout_writer.hpp"
#include "testing/files/sample_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto dialog = vosk_client::load_dialog(std::span<const std::uint8_t>(data, size));
    if (dialog) {
        (void)dialog->get_widget(105);
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    const auto add = [&seeds](const std::string& text) { seeds.emplace_back(text.begin(), text.end()); };
    for (std::size_t seed = 0; seed < 3; ++seed) {
        add(vosk_testing_files::write_layout(vosk_testing_files::sample_layout(30, seed)));
    }
    add("\xEF\xBB\xBF<!DOCTYPE R><R X=\"&#x31;\" WIDTH=\"1e3\"><!-- c --><ui:PANE><SKILL INDEX=\"+1\" LEVEL=\"2\">"
        "<![CDATA[text]]>word</SKILL></ui:PANE><TABBEDPANE><TAB ID=\"1\"><TABBUTTON/></TAB><X/></TABBEDPANE></R>");
    return seeds;
}
