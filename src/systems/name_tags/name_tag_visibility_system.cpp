/*
 * Decides which name tags and tag parts are visible from the current hover and selection, and
 * remembers the last pair of each to undo it later. A run first clears dead targets, then maps
 * hover and selection to tag roots, resets the roots that were left and shows the new ones. Hover
 * touches just the root, while selection also goes through the root's children. Selection is
 * handled last, so its writes win when both concern the same tag.
 */
#include "src/systems/name_tags/name_tag_visibility_system.hpp"

#include <utility>

#include "src/systems/name_tags/name_tag_rules.hpp"

namespace vosk_client {

namespace {

// Bundles references to the system's parameters for the helpers, so it must not outlive one run of
// the system.
struct Context {
    NameTagVisibilityQuery& visibility;
    NameTagRootChildrenQuery& roots;
    NameTagTargetMarkQuery& marks;
    NameTagBarBackgroundQuery& backgrounds;
    NameTagBarForegroundQuery& foregrounds;
    NameTagClientEntityQuery& client_entities;
    // Empty when there is no single player; comparing it with an owner is then false, so no tag
    // counts as the player's own.
    std::optional<engine::Entity> player;
    const PartyInfo* party;
    const InterfaceConfig& interface;
};

// An entity without a visibility component is passed over silently, which lets callers hand in
// children of any sort.
void set_visibility(Context& c, engine::Entity e, engine::Visibility v) {
    if (auto item = c.visibility.get(e)) {
        item->set_if_changed(v);
    }
}

engine::Visibility shown_if(bool shown) noexcept {
    return shown ? engine::Visibility::Inherited : engine::Visibility::Hidden;
}

// The root back to what it shows when neither hovered nor selected.
void reset_root(Context& c, engine::Entity root) {
    auto item = c.roots.get(root);
    if (!item) {
        return;
    }
    auto& [owner, tag, children] = *item;
    const bool is_player = c.player == owner.get();
    set_visibility(c, root,
                   shown_if(name_tag_shown_by_default(tag.name_tag_type, is_player, c.interface.name_tag_settings)));
}

// Each target mark and health-bar part of the tag (or every part with a visibility, when
// `every_part`) shown or hidden by the health-bar rule with `default_shown`.
void apply_to_parts(Context& c, engine::Entity root, bool default_shown, bool every_part) {
    auto item = c.roots.get(root);
    if (!item) {
        return;
    }
    auto& [owner, tag, children] = *item;
    // Children are optional in the query, so a root without them still matches but has nothing to
    // update.
    if (children == nullptr) {
        return;
    }
    const auto owner_id = c.client_entities.get(owner.get());
    NameTagBarQuestion question;
    question.owner_is_player = c.player == owner.get();
    question.type = tag.name_tag_type;
    question.party = c.party;
    // An owner without a client entity leaves `owner_id` at its default; the rule is still asked.
    if (owner_id) {
        question.owner_id = owner_id->get().id;
    }
    question.party_hp_gauge = c.interface.party_hp_gauge;
    for (const engine::Entity child : *children) {
        // One question object serves the whole loop, so this field has to be set anew for each
        // child before the rule is called.
        question.is_healthbar = c.backgrounds.get(child).has_value() || c.foregrounds.get(child).has_value();
        // Without `every_part`, children that are neither bars nor marks, such as name lines, keep
        // the visibility they have.
        if (!every_part && !question.is_healthbar && !c.marks.get(child).has_value()) {
            continue;
        }
        set_visibility(c, child, shown_if(can_show_full_name_tag(question, default_shown)));
    }
}

// Follows the owner's link to its tag root. No owner and an owner without a tag both give an empty
// result, so callers can't tell them apart.
std::optional<engine::Entity> tag_root(NameTagEntityQuery& tags, const std::optional<engine::Entity>& owner) {
    if (!owner) {
        return std::nullopt;
    }
    auto tag = tags.get(*owner);
    return tag ? std::optional(tag->get().entity) : std::nullopt;
}

} // namespace

void name_tag_visibility_system(engine::Persistent<NameTagVisibility> state, engine::Write<SelectedTarget> target,
                                NameTagVisibilityQuery visibility, NameTagRootChildrenQuery roots,
                                NameTagEntityQuery tags, NameTagTargetMarkQuery marks,
                                NameTagBarBackgroundQuery backgrounds, NameTagBarForegroundQuery foregrounds,
                                NameTagDeadNpcQuery dead_npcs, NameTagVisibilityPlayerQuery player,
                                NameTagClientEntityQuery client_entities, engine::MaybeRead<Config> config) {
    // Static because the context keeps a reference to it for the whole run when no config is
    // present.
    static const InterfaceConfig default_interface{};
    Context c{visibility,   roots,       marks,
              backgrounds,  foregrounds, client_entities,
              std::nullopt, nullptr,     config ? config->interface : default_interface};
    if (auto p = player.single()) {
        auto& [entity, party] = *p;
        c.player = entity;
        c.party = party;
    }

    // Read through const so that mutable access is taken just when a dead entity is cleared.
    // `current` refers to the same resource, so the copies of hover and selection taken below
    // already see the resets.
    const SelectedTarget& current = std::as_const(target).operator*();
    if (current.selected_entity && dead_npcs.get(*current.selected_entity)) {
        target->selected_entity.reset();
    }
    if (current.hover_entity && dead_npcs.get(*current.hover_entity)) {
        target->hover_entity.reset();
    }
    const std::optional<engine::Entity> hover = current.hover_entity;
    const std::optional<engine::Entity> selected = current.selected_entity;
    const std::optional<engine::Entity> hover_tag = tag_root(tags, hover);
    const std::optional<engine::Entity> selected_tag = tag_root(tags, selected);

    NameTagVisibility& s = *state;
    // Tags are compared, not entities: moving between two entities without tags is no change. A
    // respawned tag on the same entity is one, because its root differs.
    if (hover_tag != s.last_hover_name_tag) {
        if (s.last_hover && s.last_hover_name_tag) {
            reset_root(c, *s.last_hover_name_tag);
        }
        s.last_hover = hover;
        s.last_hover_name_tag = hover_tag;
    }
    if (hover_tag) {
        set_visibility(c, *hover_tag, engine::Visibility::Inherited);
    }

    if (selected_tag != s.last_selected_name_tag) {
        // The old root may have been despawned since the last run, so it is looked up before
        // anything is reset.
        if (s.last_selected && s.last_selected_name_tag && roots.get(*s.last_selected_name_tag)) {
            reset_root(c, *s.last_selected_name_tag);
            // Puts marks and bars back to what the rule gives for a default of hidden; the root's
            // own visibility was settled by the call before.
            apply_to_parts(c, *s.last_selected_name_tag, false, false);
        }
        s.last_selected = selected;
        s.last_selected_name_tag = selected_tag;
    }
    if (!selected || !selected_tag) {
        return;
    }
    // Repeated on every run while the selection lasts, not just when it changes, so a change in
    // party or settings reaches the parts on the next run.
    set_visibility(c, *selected_tag, engine::Visibility::Inherited);
    apply_to_parts(c, *selected_tag, true, true);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::name_tag_visibility_system)
