/*
 * Recolours the name lines of tags and resizes health-bar fills by walking from tag entities up to
 * the characters that own them. The colour system starts at tag roots, reads the owner one parent
 * up and writes to the root's children. The bar system starts at a bar, so it climbs two parents:
 * bar to root, root to owner. Neither keeps state between runs, and a missing link in the chain
 * skips that bar or rectangle.
 */
#include "src/systems/name_tags/name_tag_update_systems.hpp"

#include "src/systems/name_tags/name_tag_rules.hpp"

namespace vosk_client {

namespace vgc = vosk_game_common;

void name_tag_update_color_system(NameTagChangedPlayerQuery player, NameTagRootQuery roots,
                                  NameTagLevelTeamQuery owners, NameTagNameRectQuery names) {
    // The query filters on a changed level or team, so this is empty on frames where neither moved
    // and no tag is visited.
    auto changed = player.single();
    if (!changed) {
        return;
    }
    auto& [player_level, player_team] = *changed;
    const NameTagPlayer view{player_team ? std::optional(*player_team) : std::nullopt,
                             player_level ? std::optional(*player_level) : std::nullopt};
    roots.for_each([&](const engine::Parent& parent, const NameTag& tag, const engine::Children& children) {
        if (tag.name_tag_type == NameTagType::Npc) {
            return;
        }
        auto owner = owners.get(parent.get());
        // An owner without a level or team, or one the query can't find, gives null pointers here
        // and the colour rule is still asked.
        const vgc::Level* level = owner ? std::get<0>(*owner) : nullptr;
        const vgc::Team* team = owner ? std::get<1>(*owner) : nullptr;
        const engine::Vec4 color = name_tag_rect_color(name_tag_color(tag.name_tag_type, team, level, view));
        for (const engine::Entity child : children) {
            if (auto rect = names.get(child)) {
                (*rect)->color = color;
            }
        }
    });
}

void name_tag_update_healthbar_system(NameTagBarQuery bars, NameTagParentQuery parents, NameTagHealthQuery health) {
    bars.for_each(
        [&](const engine::Parent& parent, const NameTagHealthbarForeground& bar, engine::Tracked<WorldUiRect> rect) {
            auto root = parents.get(parent.get());
            if (!root) {
                return;
            }
            auto owner = health.get(root->get().get());
            if (!owner) {
                return;
            }
            auto& [hp, values] = *owner;
            const float ratio = name_tag_healthbar_ratio(hp.hp, values);
            // The right edge of the texture crop moves by the same ratio as the width, so the fill
            // is cut off and not squashed. With uv 0.2 to 0.6, a full width of 40 and a ratio of
            // 0.5, the crop ends at 0.4 and the width is 20.
            const float uv_max_x = bar.uv_min_x + (bar.uv_max_x - bar.uv_min_x) * ratio;
            const float width = ratio * bar.full_width;
            if (rect->uv_max.x != uv_max_x || rect->screen_size.x != width) {
                rect->uv_max.x = uv_max_x;
                rect->screen_size.x = width;
            }
        });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::name_tag_update_color_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::name_tag_update_healthbar_system)
