#pragma once

// A request for an effect: at an entity's current position, in an entity (it becomes the root), on
// one of its dummy bones (following it), or at a transform. The effect is a row of the effect-file
// table or a file path. A plain event value; entities may have been despawned by the time it is served.

#include <cstddef>
#include <optional>
#include <variant>

#include "engine/ecs/entity.hpp"
#include "engine/transform/transform.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_client {

struct SpawnEffectData {
    std::variant<vosk_data::EffectFileId, vosk_file_readers::VfsPathBuf> value;
    friend bool operator==(const SpawnEffectData&, const SpawnEffectData&) = default;
};

struct SpawnEffectEvent {
    struct AtEntity {
        engine::Entity entity;
        SpawnEffectData data;
        bool manual_despawn = false;
        friend bool operator==(const AtEntity&, const AtEntity&) = default;
    };
    struct InEntity {
        engine::Entity entity;
        SpawnEffectData data;
        bool manual_despawn = false;
        friend bool operator==(const InEntity&, const InEntity&) = default;
    };
    struct OnDummyBone {
        engine::Entity entity;
        std::optional<std::size_t> dummy_bone;
        SpawnEffectData data;
        bool manual_despawn = false;
        friend bool operator==(const OnDummyBone&, const OnDummyBone&) = default;
    };
    struct WithTransform {
        engine::Transform transform;
        SpawnEffectData data;
        bool manual_despawn = false;
        friend bool operator==(const WithTransform&, const WithTransform&) = default;
    };
    std::variant<AtEntity, InEntity, OnDummyBone, WithTransform> value;
    friend bool operator==(const SpawnEffectEvent&, const SpawnEffectEvent&) = default;
};

} // namespace vosk_client
