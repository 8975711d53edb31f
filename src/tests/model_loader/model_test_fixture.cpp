/*
 * Sets up the app that the model tests share: the constructor registers the asset stores, then
 * fills the ModelLoader with made-up skeletons, lists and databases. SpawnScope binds a command
 * buffer and references to those stores for one spawn call, and apply() writes the queued commands
 * to the world, after which parent_of and has_mesh can read the result.
 */
#include "src/tests/model_loader/model_test_fixture.hpp"

namespace vosk_client::testing {

ModelTestApp::ModelTestApp() {
    auto owned = std::make_unique<vosk_testing_files::MemoryDevice>();
    // The raw pointer is taken before ownership moves to the filesystem, so files can still be
    // added afterwards. It stays valid as long as that filesystem lives.
    device = owned.get();
    std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(owned));
    loader.vfs = std::make_shared<const vfr::VirtualFilesystem>(std::move(devices));
    add_plugin(engine::AssetPlugin{});
    // SpawnScope dereferences the material and bind pose stores directly, so they must exist
    // before the first spawn.
    engine::init_asset<engine::Image>(*this);
    engine::init_asset<engine::Mesh>(*this);
    engine::init_asset<ZmsMaterialNumFaces>(*this);
    engine::init_asset<ZmoAsset>(*this);
    engine::init_asset<ObjectMaterial>(*this);
    engine::init_asset<ParticleMaterial>(*this);
    engine::init_asset<EffectMeshMaterial>(*this);
    engine::init_asset<engine::SkinnedMeshInverseBindposes>(*this);
    device->add("3DDATA/EFFECT/AURA.EFT", vosk_testing_files::write_eft({}));
    loader.skeleton_male = chain_skeleton(6, 8);
    loader.skeleton_female = chain_skeleton(6, 8);
    loader.skeleton_cart = chain_skeleton(2, 8);
    loader.skeleton_castle_gear = chain_skeleton(3, 8);
    const std::pair<vfr::ZscFile*, const char*> lists[] = {
        {&loader.face_male, "M/FACE"},   {&loader.hair_male, "M/HAIR"},   {&loader.head_male, "M/HEAD"},
        {&loader.body_male, "M/BODY"},   {&loader.hands_male, "M/HANDS"}, {&loader.feet_male, "M/FEET"},
        {&loader.face_item, "FACEITEM"}, {&loader.back, "BACK"},          {&loader.weapon, "WEAPON"},
        {&loader.sub_weapon, "SUBWPN"},  {&loader.vehicle, "PAT"},        {&loader.npc_parts, "NPC"}};
    for (const auto& [list, name] : lists) {
        *list = plain_list(name);
    }
    loader.face_female = plain_list("F/FACE");
    loader.hair_female = plain_list("F/HAIR");
    loader.head_female = plain_list("F/HEAD");
    loader.body_female = plain_list("F/BODY");
    loader.hands_female = plain_list("F/HANDS");
    loader.feet_female = plain_list("F/FEET");
    // 300 objects instead of the default 20, so indices up to 299 are valid.
    loader.field_item = plain_list("ITEM/FIELD", 300);
    loader.character_motion_database = std::make_shared<vosk_data::CharacterMotionDatabase>();
    loader.effect_database = std::make_shared<vosk_data::EffectDatabase>();
    loader.npc_database = std::make_shared<vosk_data::NpcDatabase>();
    // An empty database, so item_database is not null in tests that set no items.
    set_items({});
    loader.trail_texture = world().resource_mut<engine::Assets<engine::Image>>()->add(engine::Image{});
    loader.specular_texture = world().resource_mut<engine::Assets<engine::Image>>()->add(engine::Image{});
}

void ModelTestApp::set_items(vosk_data::ItemDatabase::Lists lists) {
    loader.item_database = std::make_shared<const vosk_data::ItemDatabase>(
        std::move(lists), std::vector<vosk_data::ItemGradeData>{}, nullptr);
}

// An entity without a Parent gives nullopt, so a comparison with an expected entity fails instead
// of reading a null pointer.
std::optional<engine::Entity> ModelTestApp::parent_of(engine::Entity e) {
    const auto* parent = world().get<engine::Parent>(e);
    return parent != nullptr ? std::optional(parent->get()) : std::nullopt;
}

bool ModelTestApp::has_mesh(engine::Entity e, std::string_view path) {
    const auto* mesh = world().get<engine::Handle<engine::Mesh>>(e);
    return mesh != nullptr && is_path(*mesh, path);
}

// The members are initialised in their declared order: commands needs the world and the buffer,
// and context needs commands. The generator is the app's own, so successive spawns continue one
// random sequence.
ModelTestApp::SpawnScope::SpawnScope(ModelTestApp& app)
    : target_world(app.world()), commands(target_world, buffer),
      context{commands,
              *target_world.resource<engine::AssetServer>(),
              *target_world.resource_mut<engine::Assets<ObjectMaterial>>(),
              *target_world.resource_mut<engine::Assets<ParticleMaterial>>(),
              *target_world.resource_mut<engine::Assets<EffectMeshMaterial>>(),
              *target_world.resource_mut<engine::Assets<engine::SkinnedMeshInverseBindposes>>(),
              app.rng} {}

void ModelTestApp::SpawnScope::apply() {
    buffer.apply(target_world);
}

} // namespace vosk_client::testing
