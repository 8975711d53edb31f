/*
 * Draws editors for an entity's components from run-time type descriptions instead of code per
 * component. The entry point walks the type registry and hands each component found to
 * edit_object, which goes on to edit_enum and edit_fields; nested types lead back to edit_object,
 * and plain values end in edit_value. Widgets write straight into the component's memory. Each
 * step returns whether something changed, and that answer travels up to the top, where it decides
 * whether the world is told.
 */
#include "engine/gui/entity_inspector.hpp"

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/core/math.hpp"
#include "engine/ecs/type_registry.hpp"

namespace engine {

namespace {

// One field's editor; true when the value changed.
bool edit_value(const char* label, const FieldInfo& field, void* value) {
    // The hash is the sole link between the untyped pointer and its real type, so each cast below
    // is valid just because its hash matched.
    const std::uint64_t h = field.type_hash;
    if (h == type_hash<bool>()) {
        return ImGui::Checkbox(label, static_cast<bool*>(value));
    }
    if (h == type_hash<float>()) {
        return ImGui::DragFloat(label, static_cast<float*>(value), 0.1f);
    }
    if (h == type_hash<double>()) {
        return ImGui::DragScalar(label, ImGuiDataType_Double, value, 0.1f);
    }
    // DragScalar learns width and signedness from the data type alone. A wrong pairing here would
    // make it read and write the wrong number of bytes.
    const std::pair<std::uint64_t, ImGuiDataType> integers[] = {
        {type_hash<std::int8_t>(), ImGuiDataType_S8},   {type_hash<std::uint8_t>(), ImGuiDataType_U8},
        {type_hash<std::int16_t>(), ImGuiDataType_S16}, {type_hash<std::uint16_t>(), ImGuiDataType_U16},
        {type_hash<std::int32_t>(), ImGuiDataType_S32}, {type_hash<std::uint32_t>(), ImGuiDataType_U32},
        {type_hash<std::int64_t>(), ImGuiDataType_S64}, {type_hash<std::uint64_t>(), ImGuiDataType_U64},
    };
    for (const auto& [hash, type] : integers) {
        if (h == hash) {
            return ImGui::DragScalar(label, type, value, 1.0f);
        }
    }
    if (h == type_hash<Vec2>()) {
        // ImGui gets the address of x and treats it as an array, which needs the components to lie
        // next to each other in that order.
        return ImGui::DragFloat2(label, &static_cast<Vec2*>(value)->x, 0.1f);
    }
    if (h == type_hash<Vec3>()) {
        return ImGui::DragFloat3(label, &static_cast<Vec3*>(value)->x, 0.1f);
    }
    if (h == type_hash<Vec4>()) {
        return ImGui::DragFloat4(label, &static_cast<Vec4*>(value)->x, 0.1f);
    }
    if (h == type_hash<Quat>()) {
        auto* q = static_cast<Quat*>(value);
        // Copied by name, so the widget shows x, y, z, w whatever order the quaternion has in
        // memory. The result is normalised because dragging one component changes the length: (0,
        // 0, 0, 1) with x at 0.1 has a length of about 1.005.
        float xyzw[4] = {q->x, q->y, q->z, q->w};
        if (ImGui::DragFloat4(label, xyzw, 0.01f)) {
            *q = glm::normalize(quat_from_xyzw(xyzw[0], xyzw[1], xyzw[2], xyzw[3]));
            return true;
        }
        return false;
    }
    if (h == type_hash<std::string>()) {
        auto* text = static_cast<std::string*>(value);
        char buffer[512] = {};
        // std::string::copy writes no terminator. The buffer starts zeroed and its last byte is
        // left alone, so the text always ends in a zero.
        text->copy(buffer, sizeof(buffer) - 1);
        if (ImGui::InputText(label, buffer, sizeof(buffer))) {
            *text = buffer;
            return true;
        }
        return false;
    }
    if (h == type_hash<Entity>()) {
        // An entity reference is shown by its index and can't be edited, hence the fixed false.
        ImGui::Text("%s: entity %u", label, static_cast<const Entity*>(value)->index());
        return false;
    }
    // Fallback for types without a widget. The precision argument passes the name's length, so the
    // name needs no terminating zero.
    ImGui::TextDisabled("%s: %.*s", label, static_cast<int>(field.type_name.size()), field.type_name.data());
    return false;
}

// Declared ahead because edit_fields and edit_object call each other.
bool edit_object(const TypeRegistry& registry, const TypeInfo& info, void* object, int depth);

// Offers the variants in a combo box and writes the chosen one through the type's own function.
// The index from read_variant must lie within info.variants, as it is used at once for the
// preview.
bool edit_enum(const char* label, const TypeInfo& info, void* object) {
    const std::size_t current = info.read_variant(object);
    bool changed = false;
    const std::string preview(info.variants[current]);
    if (ImGui::BeginCombo(label, preview.c_str())) {
        for (std::size_t i = 0; i < info.variants.size(); ++i) {
            const std::string name(info.variants[i]);
            // Picking the variant that is already set counts as no change, so the object isn't
            // written. Otherwise write_variant's own answer becomes the result.
            if (ImGui::Selectable(name.c_str(), i == current) && i != current) {
                changed = info.write_variant(object, i);
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

// Draws one row per field and returns true if at least one changed. It serves both a struct's
// fields and those of an enum's current variant.
bool edit_fields(const TypeRegistry& registry, const std::vector<FieldInfo>& fields, void* object, int depth) {
    bool changed = false;
    for (const FieldInfo& field : fields) {
        void* value = field.address(object);
        // A field that has no address in this object is left out.
        if (value == nullptr) {
            continue;
        }
        const std::string label(field.name);
        // Puts the field's name on ImGui's id stack, which keeps equal labels such as "variant"
        // apart between fields.
        ImGui::PushID(label.c_str());
        const TypeInfo* nested = registry.find(field.type_hash);
        // The registry is asked before edit_value, so a registered struct or enum opens as a tree
        // even if a widget exists for its type. The component itself is depth 0; fields at depth 8
        // go to edit_value, which bounds the recursion.
        if (nested != nullptr && depth < 8 && (nested->kind == TypeKind::Struct || nested->kind == TypeKind::Enum)) {
            if (ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                // The |= always evaluates its right side. A short-circuiting || would stop drawing
                // the remaining fields in the frame of an edit.
                changed |= edit_object(registry, *nested, value, depth + 1);
                ImGui::TreePop();
            }
        } else {
            changed |= edit_value(label.c_str(), field, value);
        }
        ImGui::PopID();
    }
    return changed;
}

bool edit_object(const TypeRegistry& registry, const TypeInfo& info, void* object, int depth) {
    bool changed = false;
    // Neither variants nor fields means there is nothing to draw, so a note takes the place of an
    // empty header.
    if (info.read_variant == nullptr && info.fields.empty()) {
        ImGui::TextDisabled("(no reflected fields)");
        return false;
    }
    if (info.read_variant != nullptr) {
        changed |= edit_enum("variant", info, object);
        // Asked after edit_enum, so a variant chosen in this frame shows its own fields at once
        // rather than those of the one it replaced.
        if (const auto* fields = info.current_variant_fields(object)) {
            changed |= edit_fields(registry, *fields, object, depth);
        }
        return changed;
    }
    return edit_fields(registry, info.fields, object, depth);
}

} // namespace

// Draws the entity's index and then its components; a world without a TypeRegistry resource gets
// the index line alone.
void entity_inspector_ui(World& world, Entity entity) {
    if (!world.contains(entity)) {
        ImGui::Text("Entity %u does not exist", entity.index());
        return;
    }
    ImGui::Text("Entity %u", entity.index());
    const TypeRegistry* registry = world.resource<TypeRegistry>();
    if (registry == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < registry->size(); ++i) {
        const TypeInfo& info = (*registry)[i];
        // Read access comes first, because fetching the component mutably here would mark it
        // changed in each frame it is merely shown. Null means the entity lacks this component.
        const void* component = info.component(world, entity);
        if (component == nullptr) {
            continue;
        }
        const std::string name(info.name);
        // The registry index keeps the widgets of different components apart, even where field
        // names repeat.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::CollapsingHeader(name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            // Edited in place; the mutable access afterwards marks the component changed.
            if (edit_object(*registry, info, const_cast<void*>(component), 0)) {
                (void)info.component_mut(world, entity);
            }
        }
        ImGui::PopID();
    }
}

} // namespace engine
