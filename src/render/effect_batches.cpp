/*
 * Numeric blend codes become blend states here, and pipelines are looked up by key, with a failed
 * build remembered just like a finished one.
 */
#include "src/render/effect_batches.hpp"

#include "engine/gpu/device.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

engine::gpu::BlendState blend_state_from_codes(std::uint32_t op, std::uint32_t src, std::uint32_t dst) noexcept {
    // The component takes source, destination, then operation, while the parameters begin with the
    // operation.
    const engine::gpu::BlendComponent c{engine::gpu::blend_factor_from_code(src),
                                        engine::gpu::blend_factor_from_code(dst),
                                        engine::gpu::blend_operation_from_code(op)};
    return engine::gpu::BlendState{c, c};
}

const PassPipelineCache::Entry*
PassPipelineCache::get(engine::gpu::Device& device, std::uint64_t key,
                       const std::function<PassPipelineDescriptor(std::uint64_t)>& specialize) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        PassPipelineDescriptor d = specialize(key);
        std::optional<Entry> entry;
        if (auto program = device.shaders().program(d.module, d.defines)) {
            entry = Entry{*program, std::move(d.state)};
        } else {
            vosk_core::logger("vosk_offline_client::render")
                .error("pipeline 0x{:X}: {}", key, program.error().message());
        }
        // A failure is stored as an empty optional, so the next lookup finds the key and neither
        // builds nor logs again.
        it = entries_.emplace(key, std::move(entry)).first;
    }
    // Queued draws hold on to this pointer, which stays valid because inserting into a std::map
    // does not move its elements.
    return it->second ? &*it->second : nullptr;
}

} // namespace vosk_client
