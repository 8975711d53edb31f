#pragma once

// GLSL 4.50 sources and the programs built from them. A module is a vertex and a fragment source
// registered under a 64-bit id; shared chunks are registered by name and pulled in with a line
// `#include "name"` (textual, nested up to 8 deep, each chunk once per stage). A program is built
// per (module, define set): the defines are sorted and de-duplicated, so their order does not
// matter. The text handed to the compiler is "#version 450 core", one `#define` per define
// (`NAME` or `NAME VALUE`), `#define VERTEX` or `#define FRAGMENT`, then the source.
// Not thread-safe; programs need the current context.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/gpu/gl_object.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine::gpu {

struct ShaderModule {
    std::string name;
    std::string vertex;
    std::string fragment; // empty: a depth-only program without a fragment stage
};

using ShaderDefines = std::vector<std::string>;

class ShaderLibrary {
public:
    void add_module(std::uint64_t id, ShaderModule module) { modules_.insert_or_assign(id, std::move(module)); }
    void add_include(std::string name, std::string text) {
        includes_.insert_or_assign(std::move(name), std::move(text));
    }
    [[nodiscard]] bool has_module(std::uint64_t id) const noexcept { return modules_.contains(id); }

    // The full text of one stage (exposed for tests). Errors: unknown module or include, a cycle.
    vosk_core::Result<std::string> stage_source(std::uint64_t id, const ShaderDefines& defines, bool vertex) const;

    // The linked program of (module, defines), built on first use. A compile or link error carries
    // the module name and the driver's log; it is cached too, so a broken program fails fast.
    vosk_core::Result<std::uint32_t> program(std::uint64_t id, ShaderDefines defines);
    [[nodiscard]] std::size_t program_count() const noexcept { return programs_.size(); }

private:
    vosk_core::Result<void> expand(const std::string& text, std::string& out, std::vector<std::string>& seen,
                                   int depth) const;

    std::map<std::uint64_t, ShaderModule> modules_;
    std::map<std::string, std::string> includes_;
    std::map<std::pair<std::uint64_t, ShaderDefines>, vosk_core::Result<GlObject>> programs_;
};

} // namespace engine::gpu
