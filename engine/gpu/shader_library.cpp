/*
 * Assembles GLSL text for each stage, compiles and links it, and keeps the outcome per module and
 * define set. program normalises the defines, looks for a cached result and otherwise has
 * stage_source build each text, with expand splicing in the named chunks, before compiling and
 * linking. Sources have to be registered before the first request that uses them, because failures
 * are cached like successes and registering again does not clear them.
 */
#include <epoxy/gl.h>

#include "engine/gpu/shader_library.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

namespace engine::gpu {

using vosk_core::Error;
using vosk_core::Result;

namespace {

void delete_program(std::uint32_t id) {
    glDeleteProgram(id);
}

std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the terminating NUL and is 0 when there is no log; one byte is kept so
    // the buffer is never empty. The loop below trims the NUL and trailing newlines.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) {
        log.pop_back();
    }
    return log;
}

// Returns a shader the caller must delete; on failure it is deleted here, after its log has been
// read.
Result<GLuint> compile(GLenum stage, const std::string& text, const std::string& name) {
    const GLuint shader = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = info_log(shader, false);
        glDeleteShader(shader);
        return std::unexpected(Error(fmt::format("{} shader of \"{}\" does not compile: {}",
                                                 stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log)));
    }
    return shader;
}

} // namespace

// Copies text to out line by line, replacing include lines with the chunk's expanded text. seen is
// shared by the whole recursion, so a chunk reached by two routes appears once, at the first.
// Preprocessor conditions are not evaluated: an include inside a false #if is still expanded.
Result<void> ShaderLibrary::expand(const std::string& text, std::string& out, std::vector<std::string>& seen,
                                   int depth) const {
    // The stage source is depth 0, so chunks at depths 1 to 8 pass and a ninth level fails.
    if (depth > 8) {
        return std::unexpected(Error("shader includes nest deeper than 8"));
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + pos, end - pos);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line.substr(first).starts_with("#include")) {
            const std::size_t q1 = line.find('"');
            const std::size_t q2 = q1 == std::string_view::npos ? q1 : line.find('"', q1 + 1);
            if (q2 == std::string_view::npos) {
                return std::unexpected(Error(fmt::format("malformed include line: {}", line)));
            }
            const std::string name(line.substr(q1 + 1, q2 - q1 - 1));
            if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                auto it = includes_.find(name);
                if (it == includes_.end()) {
                    return std::unexpected(Error(fmt::format("unknown shader include \"{}\"", name)));
                }
                // Recorded before recursing, so a chunk that includes itself, directly or through
                // another, is skipped instead of recursing again.
                seen.push_back(name);
                VOSK_CHECK(expand(it->second, out, seen, depth + 1));
            }
        } else {
            out.append(line);
            out.push_back('\n');
        }
        pos = end + 1;
    }
    return {};
}

Result<std::string> ShaderLibrary::stage_source(std::uint64_t id, const ShaderDefines& defines, bool vertex) const {
    auto it = modules_.find(id);
    if (it == modules_.end()) {
        return std::unexpected(Error(fmt::format("unknown shader module 0x{:016x}", id)));
    }
    // GLSL wants #version ahead of everything but comments and blank space, so it precedes the
    // defines.
    std::string out = "#version 450 core\n";
    for (const std::string& d : defines) {
        // Splits at the first equals sign only: A=B=C becomes #define A B=C.
        const std::size_t eq = d.find('=');
        out += eq == std::string::npos ? fmt::format("#define {}\n", d)
                                       : fmt::format("#define {} {}\n", d.substr(0, eq), d.substr(eq + 1));
    }
    out += vertex ? "#define VERTEX\n" : "#define FRAGMENT\n";
    std::vector<std::string> seen;
    VOSK_CHECK(expand(vertex ? it->second.vertex : it->second.fragment, out, seen, 0));
    return out;
}

Result<std::uint32_t> ShaderLibrary::program(std::uint64_t id, ShaderDefines defines) {
    std::sort(defines.begin(), defines.end());
    defines.erase(std::unique(defines.begin(), defines.end()), defines.end());
    // The key takes a copy, because build still reads defines while the key is moved into the map.
    auto key = std::make_pair(id, defines);
    if (auto it = programs_.find(key); it != programs_.end()) {
        if (!it->second) {
            return std::unexpected(it->second.error());
        }
        return it->second->id();
    }
    auto build = [&]() -> Result<GlObject> {
        auto mod = modules_.find(id);
        if (mod == modules_.end()) {
            return std::unexpected(Error(fmt::format("unknown shader module 0x{:016x}", id)));
        }
        VOSK_TRY(std::string vs_text, stage_source(id, defines, true));
        VOSK_TRY(GLuint vs, compile(GL_VERTEX_SHADER, vs_text, mod->second.name));
        GLuint fs = 0;
        if (!mod->second.fragment.empty()) {
            auto fs_text = stage_source(id, defines, false);
            auto fs_r = fs_text ? compile(GL_FRAGMENT_SHADER, *fs_text, mod->second.name)
                                : Result<GLuint>(std::unexpect, fs_text.error());
            if (!fs_r) {
                // No program holds the vertex shader yet, so it would leak here.
                glDeleteShader(vs);
                return std::unexpected(fs_r.error());
            }
            fs = *fs_r;
        }
        const GLuint prog = glCreateProgram();
        glAttachShader(prog, vs);
        if (fs != 0) {
            glAttachShader(prog, fs);
        }
        glLinkProgram(prog);
        // Shaders still attached are only flagged for deletion; GL frees them along with the
        // program.
        glDeleteShader(vs);
        if (fs != 0) {
            glDeleteShader(fs);
        }
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            std::string log = info_log(prog, true);
            glDeleteProgram(prog);
            return std::unexpected(Error(fmt::format("program \"{}\" does not link: {}", mod->second.name, log)));
        }
        return GlObject(prog, &delete_program);
    };
    auto [it, inserted] = programs_.emplace(std::move(key), build());
    if (!it->second) {
        return std::unexpected(it->second.error());
    }
    return it->second->id();
}

} // namespace engine::gpu
