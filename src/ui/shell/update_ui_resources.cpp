/*
 * Completes the UI resources as their assets arrive: it takes sizes from loaded images, builds
 * cursors, and requests and measures the pictures of the skill trees' top-level nodes. Each run
 * settles what it can, and `loaded` is set only when nothing is pending, after which the system
 * returns at once. A failed asset counts as settled, so one bad file cannot hold `loaded` back for
 * good.
 */
#include "src/ui/shell/load_ui_resources.hpp"

#include <fmt/format.h>

#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

namespace {

using engine::LoadState;

// Settles every texture size it can; false while one is still loading.
bool settle_textures(UiResources& ui, const engine::Assets<engine::Image>& images,
                     const engine::AssetServer& asset_server) {
    bool settled = true;
    for (auto& sheet : ui.sprite_sheets) {
        if (!sheet) {
            continue;
        }
        for (UiTexture& texture : sheet->loaded_textures) {
            // A filled `size` is the mark of a settled texture, so later runs pass over it.
            if (texture.size) {
                continue;
            }
            if (const engine::Image* image = images.get(texture.handle)) {
                texture.size = std::pair{static_cast<float>(image->width), static_cast<float>(image->height)};
            } else if (asset_server.load_state(texture.handle) == LoadState::Failed) {
                // Zero still fills the optional and so ends the wait; code that divides by a
                // texture's size has to allow for it.
                texture.size = std::pair{0.0f, 0.0f};
            } else {
                settled = false;
            }
        }
    }
    return settled;
}

bool settle_cursors(UiResources& ui, const engine::Assets<ExeResourceCursor>& cursors,
                    const engine::AssetServer& asset_server) {
    bool settled = true;
    for (UiCursor& cursor : ui.cursors) {
        if (cursor.cursor) {
            continue;
        }
        if (const ExeResourceCursor* image = cursors.get(cursor.handle)) {
            cursor.cursor = engine::CursorIcon(image->custom_cursor());
        } else if (asset_server.load_state(cursor.handle) == LoadState::Failed) {
            // The system arrow fills the slot of a cursor that failed to load, so later runs do
            // not ask for it again.
            cursor.cursor = engine::CursorIcon(engine::SystemCursorIcon::Arrow);
        } else {
            settled = false;
        }
    }
    return settled;
}

// The picture of a top-level node of a per-job skill tree: the load is started on the first
// visit, then its size is taken once the image is in (a failed one is 0 × 0 and settled).
bool settle_skill_tree_image(Skill& node, const engine::Assets<engine::Image>& images,
                             const engine::AssetServer& asset_server, engine::GuiContext& gui) {
    if (!node.icon) {
        auto handle = asset_server.load<engine::Image>(fmt::format("3DDATA/CONTROL/RES/{}", node.image));
        // Must come before the handle is moved into the icon on the next line.
        const engine::TextureId texture_id = gui.register_texture(handle);
        node.icon = SkillIcon{std::move(handle), texture_id, false, engine::Vec2{0.0f}};
        return false;
    }
    if (const engine::Image* image = images.get(node.icon->image)) {
        node.icon->size = engine::Vec2{static_cast<float>(image->width), static_cast<float>(image->height)};
        return true;
    }
    node.icon->size = engine::Vec2{0.0f};
    return asset_server.load_state(node.icon->image) == LoadState::Failed;
}

// The per-job skill trees are waited for (a failed one counts as settled), and so are their
// top-level nodes' pictures.
bool settle_skill_trees(const UiResources& ui, engine::Assets<Dialog>& dialogs,
                        const engine::Assets<engine::Image>& images, const engine::AssetServer& asset_server,
                        engine::GuiContext& gui) {
    bool settled = true;
    for (const auto* handle : {&ui.dialog_skill_tree_soldier, &ui.dialog_skill_tree_muse, &ui.dialog_skill_tree_hawker,
                               &ui.dialog_skill_tree_dealer}) {
        Dialog* dialog = dialogs.get_mut_silent(*handle);
        if (dialog == nullptr) {
            // A missing dialog is either still loading or failed, and only the failed one may
            // leave `settled` true. Its nodes are visited on a later run, once the dialog is
            // there.
            settled = settled && asset_server.load_state(*handle) == LoadState::Failed;
            continue;
        }
        for (Widget& widget : dialog->widgets) {
            if (Skill* node = widget.as<Skill>()) {
                // The call stands left of `&&` because it also starts loads. With three new nodes,
                // all three are requested in the first run; the other way round, the first would
                // return false and hold back the other two until its own picture was in.
                settled = settle_skill_tree_image(*node, images, asset_server, gui) && settled;
            }
        }
    }
    return settled;
}

} // namespace

void update_ui_resources(engine::MaybeWrite<UiResources> ui_resources,
                         engine::Read<engine::Assets<engine::Image>> images,
                         engine::Read<engine::Assets<ExeResourceCursor>> cursors,
                         engine::Read<engine::AssetServer> asset_server, engine::Write<engine::Assets<Dialog>> dialogs,
                         engine::Write<engine::GuiContext> gui) {
    // The flag is read through `get`; mutable access is taken only while there is work left.
    if (!ui_resources || ui_resources.get().loaded) {
        return;
    }
    UiResources& ui = *ui_resources;
    bool all_settled = settle_textures(ui, *images, *asset_server);
    // The same operand order as in the skill tree loop, so a pending texture does not keep cursors
    // and trees from making progress.
    all_settled = settle_cursors(ui, *cursors, *asset_server) && all_settled;
    all_settled = settle_skill_trees(ui, *dialogs, *images, *asset_server, *gui) && all_settled;
    ui.loaded = all_settled;
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::update_ui_resources)
