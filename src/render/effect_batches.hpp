#pragma once

// Pieces shared by the passes that pack a frame's quads into growable GPU buffers and draw them in
// batches (particles, damage digits, trails): the buffers, the batch walk and packing, the state a
// pass keeps, the game files' blend codes and a small cache of specialised pipelines per key. The
// batch walk and the buffer sizes are CPU work; only `upload` and the pipeline cache need the
// device. The render-world side of such a pass is batched_pass.hpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/gpu/buffer.hpp"
#include "engine/gpu/pipeline_state.hpp"
#include "engine/gpu/shader_library.hpp"
#include "engine/render/material.hpp"

namespace engine::gpu {
class Device;
}

namespace vosk_client {

// A CPU staging list and the GPU buffer it is copied into. `capacity` (elements) grows to exactly
// the largest frame total seen and never shrinks; the GPU buffer follows it at upload.
template <class T>
struct GrowableBuffer {
    std::vector<T> staging;
    engine::gpu::Buffer buffer;
    std::size_t capacity = 0;

    // True when `total` exceeded the capacity, which becomes `total`.
    bool grow_to(std::size_t total) {
        if (total <= capacity) {
            return false;
        }
        capacity = total;
        return true;
    }
    // Makes the GPU buffer `capacity` elements large when it is smaller, then writes the staging
    // list from offset 0. Needs the current context.
    void upload() {
        const std::size_t bytes = std::max<std::size_t>(capacity, 1) * sizeof(T);
        if (!buffer || buffer.size() < bytes) {
            buffer = engine::gpu::Buffer::create(bytes);
        }
        if (!staging.empty()) {
            buffer.write(0, staging.data(), staging.size() * sizeof(T));
        }
    }
};

// A run of consecutive elements drawn with one draw call; end exclusive.
struct BatchRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool operator==(const BatchRange&) const = default;
};

// Sorts `entries` stably by `key_of(entry)` and walks them: a batch whose range is still empty
// adopts the entry's key, a different key closes the current batch and opens the next one at the
// running index. `append(entry)` copies the entry's data and returns its element count. Entries
// with no elements therefore never split a batch.
template <class Key, class Entry, class KeyOf, class Append>
std::vector<std::pair<Key, BatchRange>> build_batches(std::vector<Entry>& entries, KeyOf key_of, Append append) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return key_of(a) < key_of(b); });
    std::vector<std::pair<Key, BatchRange>> out;
    std::optional<Key> current;
    std::uint32_t start = 0;
    std::uint32_t index = 0;
    for (Entry& entry : entries) {
        const Key key = key_of(entry);
        if (start == index) {
            current = key;
        } else if (!(key == *current)) {
            out.emplace_back(*current, BatchRange{start, index});
            current = key;
            start = index;
        }
        index += static_cast<std::uint32_t>(append(entry));
    }
    if (current && start != index) {
        out.emplace_back(*current, BatchRange{start, index});
    }
    return out;
}

// Packs the extracted entries of one frame into `streams` (a tuple of `GrowableBuffer` references,
// one per list the entries' `streams()` return, in the same order), sorted and batched by
// `key_of` as `build_batches` does, and returns `make_batch(key, range)` for each batch; `total`
// becomes the element count and each buffer grows to hold it. The staging lists are emptied
// first; with no elements there are no batches.
template <class Batch, class Entry, class KeyOf, class MakeBatch, class... Ts>
std::vector<Batch> pack_batches(std::vector<Entry>& entries, KeyOf key_of, std::tuple<GrowableBuffer<Ts>&...> streams,
                                std::uint64_t& total, MakeBatch make_batch) {
    auto each = [&](auto&& f) { std::apply([&](auto&... buffer) { (f(buffer), ...); }, streams); };
    each([](auto& buffer) { buffer.staging.clear(); });
    std::size_t count = 0;
    for (const Entry& e : entries) {
        count += std::get<0>(e.streams()).size();
    }
    total = count;
    if (count == 0) {
        return {};
    }
    each([&](auto& buffer) { buffer.grow_to(count); });
    using BatchKey = std::invoke_result_t<KeyOf, const Entry&>;
    const auto ranges = build_batches<BatchKey>(entries, key_of, [&](const Entry& e) {
        const auto lists = e.streams();
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((std::get<I>(streams).staging.insert(std::get<I>(streams).staging.end(), std::get<I>(lists).begin(),
                                                  std::get<I>(lists).end())),
             ...);
        }
        (std::index_sequence_for<Ts...>{});
        return std::get<0>(lists).size();
    });
    std::vector<Batch> batches;
    batches.reserve(ranges.size());
    for (const auto& [key, range] : ranges) {
        batches.push_back(make_batch(key, range));
    }
    return batches;
}

// Blend codes of the game files (Direct3D numbering): factors 1 zero … 11 source alpha saturated,
// operations 1 add … 5 maximum. The masked forms map every other code to 1 (zero, add), so a code
// placed in a pipeline key never spills into the neighbouring fields.
[[nodiscard]] constexpr std::uint8_t mask_blend_factor_code(std::uint8_t code) noexcept {
    return code >= 1 && code <= 11 ? code : 1;
}
[[nodiscard]] constexpr std::uint8_t mask_blend_operation_code(std::uint8_t code) noexcept {
    return code >= 1 && code <= 5 ? code : 1;
}
// The same factors and operation for colour and alpha.
[[nodiscard]] engine::gpu::BlendState blend_state_from_codes(std::uint32_t op, std::uint32_t src,
                                                             std::uint32_t dst) noexcept;

// A specialised pipeline: module and defines select the program, `state` the fixed functions.
struct PassPipelineDescriptor {
    std::uint64_t module = 0;
    engine::gpu::ShaderDefines defines;
    engine::gpu::PipelineState state;
};

// Programs and states of one pass by pipeline key, built on first use. A program that fails to
// build is logged once and its batches are skipped from then on.
class PassPipelineCache {
public:
    struct Entry {
        std::uint32_t program = 0;
        engine::gpu::PipelineState state;
    };
    const Entry* get(engine::gpu::Device& device, std::uint64_t key,
                     const std::function<PassPipelineDescriptor(std::uint64_t)>& specialize);

private:
    std::map<std::uint64_t, std::optional<Entry>> entries_;
};

// What a batched pass keeps in the render world between frames: the extracted entries, the
// packed buffers (`Meta`, with the element count in `total`), the frame's batches, the GPU images
// by asset and the specialised pipelines.
template <class Extracted, class Meta, class Batch>
struct BatchedPassState {
    std::vector<Extracted> extracted;
    Meta meta;
    std::vector<Batch> batches;
    std::map<engine::AssetId, engine::GpuImageView> material_bind_groups;
    PassPipelineCache pipelines;
};

} // namespace vosk_client
