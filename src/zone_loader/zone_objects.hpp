#pragma once

// The objects of a zone block's IFO file: model objects built part by part from a model list (mesh,
// `ObjectMaterial` with its light-map cell, collider and collision groups, part animation, effects
// at the model's effect points), animated objects from the animated-object table, effect objects
// and looping sound objects. Everything is spawned through the zone spawn's deferred commands.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/zone_object.hpp"
#include "src/zone_loader/spawn_zone.hpp"
#include "vosk-file-readers/src/ifo.hpp"
#include "vosk-file-readers/src/lit.hpp"
#include "vosk-file-readers/src/zsc.hpp"

namespace vosk_client {

// Collision membership groups of zone objects and the filter bits their parts use.
namespace zone_collision {
inline constexpr std::uint32_t object_group = 0x1;
inline constexpr std::uint32_t event_object_group = 0x8;
inline constexpr std::uint32_t warp_object_group = 0x10;
inline constexpr std::uint32_t every_zone_collider = 0x10000;
inline constexpr std::uint32_t blocking = 0x20020;
inline constexpr std::uint32_t pickable = 0x40000;
inline constexpr std::uint32_t moveable = 0x80000;
} // namespace zone_collision

// How one IFO object list turns into components: the object's and its parts' `ZoneObject`, the
// parts' collision membership, and the name used in warnings.
struct ZoneObjectKind {
    ZoneObject (*object)(ZoneObjectId);
    ZoneObject (*part)(ZoneObjectPart);
    std::uint32_t collision_group = 0;
    std::string_view name;
};

inline constexpr std::size_t zone_object_max_parts = 256;

// What one zone spawn shares between its objects: the spawn's parameters, the list of part mesh
// handles it returns, and the files already warned about (one warning per file).
struct ZoneObjectSpawner {
    SpawnZoneParams& params;
    std::vector<engine::AnyHandle>& mesh_handles;
    std::set<const void*> warned_files;

    void warn_once(const void* file, std::string_view message);
};

// Spawns one model object and returns its entity; none, with a warning, when `zsc_object_id` is not
// in the model list. Parts with a mesh or material id outside the list, and parts past the 256th,
// are skipped with a warning.
std::optional<engine::Entity> spawn_object(ZoneObjectSpawner& spawner, const vosk_file_readers::ZscFile& model_list,
                                           std::string_view lightmap_path,
                                           const vosk_file_readers::LitObject* lit_object,
                                           const vosk_file_readers::IfoObject& object, std::size_t ifo_object_id,
                                           std::size_t zsc_object_id, const ZoneObjectKind& kind);

// Spawns the event, warp, construction, decoration, animated, effect and sound objects of one block,
// each list in file order, as children of `root`.
void spawn_block_objects(ZoneObjectSpawner& spawner, const ZoneLoaderAsset& zone, const ZoneLoaderBlock& block,
                         engine::Entity root);

// An IFO object's place in the world (metres, Y up).
[[nodiscard]] engine::Transform ifo_object_transform(const vosk_file_readers::IfoObject& object) noexcept;
// A model part's or effect point's place within its object.
[[nodiscard]] engine::Transform zsc_local_transform(const vosk_file_readers::Vec3<float>& position,
                                                    const vosk_file_readers::Quat4<float>& rotation,
                                                    const vosk_file_readers::Vec3<float>& scale) noexcept;
// The collision filter of a part of an object in `group`.
[[nodiscard]] std::uint32_t
zone_object_part_collision_filter(std::uint32_t group, const std::optional<vosk_file_readers::ZscCollisionShape>& shape,
                                  vosk_file_readers::ZscCollisionFlags flags) noexcept;

// The light-map cell of part `part_number`: the image file name, the cell offset in cells and the
// scale of one cell. No file name, offset 0 and scale 1 without a light map.
struct ZoneObjectLightmap {
    std::optional<std::string> file_name;
    engine::Vec2 uv_offset{0.0f};
    float uv_scale = 1.0f;
};
// The LIT part chosen for part `part_number` (by part index, else by position), or null.
[[nodiscard]] const vosk_file_readers::LitObjectPart* lit_object_part(const vosk_file_readers::LitObject& lit_object,
                                                                      std::size_t part_number) noexcept;
// None when the LIT part names no cell of its image (no cells per row, or a cell past the last).
[[nodiscard]] std::optional<ZoneObjectLightmap> lightmap_cell(const vosk_file_readers::LitObjectPart& part);

// The directory of a block's light maps, ending in a slash.
[[nodiscard]] std::string block_lightmap_directory(std::string_view zone_path, std::size_t block_x,
                                                   std::size_t block_y);

} // namespace vosk_client
