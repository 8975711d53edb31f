/*
 * Turns compile-time reflection data into tables of plain function pointers, so that code holding
 * a `void*` and a type's hash or name can inspect and edit values. Registering a type runs
 * `make_type_info` once; it picks the kind, lists fields or variants, and instantiates one small
 * function per field, variant operation and world access. The registry owns the resulting entries
 * and finds them by hash, name or position. Callers must pass objects of the type an entry
 * describes, since the pointers themselves are not checked.
 */
#pragma once

// The world's run-time type registry (a resource). `register_type<T>()` appends a type in call order
// (a second call is a no-op and keeps the first position). Each entry is type-erased: fields with
// typed get/set through `void*`, enum variants with read/set and, for enums with data, the fields of
// each variant (reachable only while the value holds that variant), and component and resource
// access on a World. Edits through `component_mut` mark the component changed. Not thread-safe.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/type_id.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

// Chosen by `kind_of`; Value is what remains when no other kind fits.
enum class TypeKind { Struct, Enum, Value, List, Optional, Entity };

// Describes a field without holding an object: the caller supplies a pointer to the owning object
// on each call. Types are matched by hash with no conversion, so asking a float field for a double
// gives null.
struct FieldInfo {
    std::string_view name;
    std::string_view type_name;
    std::uint64_t type_hash = 0;
    // Null when the field is not there (a variant's field while the value holds another variant).
    void* (*address)(void* object) = nullptr;

    // The field's value when its type is F, else null.
    template <class F>
    [[nodiscard]] const F* get(const void* object) const {
        if (type_hash != engine::type_hash<F>()) {
            return nullptr;
        }
        // The cast lets one address function serve const and mutable access; the functions made
        // below only compute a pointer, and the result is const again.
        return static_cast<const F*>(address(const_cast<void*>(object)));
    }
    template <class F>
    [[nodiscard]] F* get_mut(void* object) const {
        return type_hash == engine::type_hash<F>() ? static_cast<F*>(address(object)) : nullptr;
    }
    // False when the field's type is not F.
    template <class F>
    bool set(void* object, F value) const {
        // Null also when the field belongs to a variant the object does not hold now, so that too
        // returns false. F is deduced from the argument: for a float field, `set(object, 1)` fails
        // because F is int, while 1.0f works.
        F* field = get_mut<F>(object);
        if (field == nullptr) {
            return false;
        }
        *field = std::move(value);
        return true;
    }
};

struct TypeInfo {
    std::string_view name; // as written in the reflection macro, else the compiler's spelling
    std::uint64_t hash = 0;
    TypeKind kind = TypeKind::Value;
    // Filled for reflected structs; an enum's payload fields are in `variant_fields`.
    std::vector<FieldInfo> fields;
    // A position in this list is the variant index used by the functions below. For a plain enum
    // it is the place in the reflected list, not the enumerator's numeric value.
    std::vector<std::string_view> variants;
    // Per variant, its fields (empty for unit variants and for enums without data).
    std::vector<std::vector<FieldInfo>> variant_fields;
    // Null when the type has no variants, which `variant_name` and `current_variant_fields` use as
    // their test.
    std::size_t (*read_variant)(const void* object) = nullptr;
    // A variant with data starts from its default value; false when it has none (or no such index).
    bool (*write_variant)(void* object, std::size_t index) = nullptr;

    // Component access on an entity; the mutable form marks the component changed.
    const void* (*component)(const World&, Entity) = nullptr;
    void* (*component_mut)(World&, Entity) = nullptr;
    bool (*insert_default)(World&, Entity) = nullptr; // null when T is not default-constructible
    // True only when the component was there, unlike `World::remove`, which is true for any live
    // entity.
    bool (*remove)(World&, Entity) = nullptr;
    // Resource access; the mutable form marks the resource changed.
    const void* (*resource)(const World&) = nullptr;
    void* (*resource_mut)(World&) = nullptr;

    [[nodiscard]] const FieldInfo* field(std::string_view field_name) const {
        for (const FieldInfo& f : fields) {
            if (f.name == field_name) {
                return &f;
            }
        }
        return nullptr;
    }
    [[nodiscard]] std::optional<std::string_view> variant_name(const void* object) const {
        if (read_variant == nullptr) {
            return std::nullopt;
        }
        return variants[read_variant(object)];
    }
    // The fields of the variant the value holds now.
    [[nodiscard]] const std::vector<FieldInfo>* current_variant_fields(const void* object) const {
        // Null means the type has no variant data at all, as with a plain enum. A unit variant of
        // an enum with data gives a pointer to an empty list instead.
        if (read_variant == nullptr || variant_fields.empty()) {
            return nullptr;
        }
        return &variant_fields[read_variant(object)];
    }
    // False for an unknown name or a variant that cannot be default-constructed. A type without
    // variants never enters the loop, so its null `write_variant` is not called. Naming the
    // variant already held still resets its payload to the default.
    bool set_variant(void* object, std::string_view variant) const {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (variants[i] == variant) {
                return write_variant(object, i);
            }
        }
        return false;
    }
};

namespace detail {

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// The first match wins, so Entity keeps its own kind even if it is reflected as well.
template <class T>
constexpr TypeKind kind_of() {
    if constexpr (std::is_same_v<T, Entity>) {
        return TypeKind::Entity;
    } else if constexpr (reflect::ReflectedStruct<T>) {
        return TypeKind::Struct;
    } else if constexpr (reflect::ReflectedEnum<T>) {
        return TypeKind::Enum;
    } else if constexpr (is_vector<T>::value) {
        return TypeKind::List;
    } else if constexpr (is_optional<T>::value) {
        return TypeKind::Optional;
    } else {
        return TypeKind::Value;
    }
}

// One instantiation per field: the member index is part of the function's type arguments, so a
// plain pointer without captured state is enough for `FieldInfo::address`.
template <class T, std::size_t I>
void* field_address(void* object) {
    constexpr auto info = reflect::info<T>();
    return &(static_cast<T*>(object)->*std::get<I>(info.members));
}

// The fold runs left to right, so fields keep their reflected order. Accessing a member through
// `declval<T&>()` yields a reference type, which is stripped so that the name and hash are those
// of the field's own type.
template <class T, std::size_t... Is>
void add_fields(TypeInfo& out, std::index_sequence<Is...>) {
    constexpr auto info = reflect::info<T>();
    (out.fields.push_back(
         FieldInfo{info.field_names[Is],
                   type_name<std::remove_cvref_t<decltype(std::declval<T&>().*std::get<Is>(info.members))>>(),
                   type_hash<std::remove_cvref_t<decltype(std::declval<T&>().*std::get<Is>(info.members))>>(),
                   &field_address<T, Is>}),
     ...);
}

template <class F>
FieldInfo make_field(std::string_view name, void* (*address)(void*)) {
    return FieldInfo{name, type_name<F>(), type_hash<F>(), address};
}

// Variant I's payload inside a T, or null when T holds another variant.
template <class T, std::size_t I>
auto* variant_payload(void* object) {
    constexpr auto info = reflect::info<T>();
    return std::get_if<I>(&(static_cast<T*>(object)->*info.member));
}

// Asks which variant is held on each call, so a stored FieldInfo stays usable after the object
// switches variant and gives null until it switches back.
template <class T, std::size_t I, std::size_t F>
void* variant_struct_field(void* object) {
    auto* payload = variant_payload<T, I>(object);
    using A = std::remove_pointer_t<decltype(payload)>;
    return payload == nullptr ? nullptr : &(payload->*std::get<F>(reflect::info<A>().members));
}

template <class T, std::size_t I, std::size_t... Fs>
void add_variant_struct_fields(std::vector<FieldInfo>& out, std::index_sequence<Fs...>) {
    using A =
        std::variant_alternative_t<I, std::remove_cvref_t<decltype(std::declval<T&>().*reflect::info<T>().member)>>;
    constexpr auto info = reflect::info<A>();
    (out.push_back(make_field<std::remove_cvref_t<decltype(std::declval<A&>().*std::get<Fs>(info.members))>>(
         info.field_names[Fs], &variant_struct_field<T, I, Fs>)),
     ...);
}

// A reflected struct lists its own fields, another non-empty type becomes a single field named
// "0", and an empty type has none. For alternatives `monostate`, `float` and a reflected struct
// with x and y, the lists are {}, {"0"} and {"x", "y"}.
template <class T, std::size_t I>
std::vector<FieldInfo> variant_fields_of() {
    using A =
        std::variant_alternative_t<I, std::remove_cvref_t<decltype(std::declval<T&>().*reflect::info<T>().member)>>;
    std::vector<FieldInfo> out;
    if constexpr (reflect::ReflectedStruct<A>) {
        add_variant_struct_fields<T, I>(out, std::make_index_sequence<decltype(reflect::info<A>())::size>{});
    } else if constexpr (!std::is_empty_v<A>) {
        out.push_back(make_field<A>("0", [](void* object) -> void* { return variant_payload<T, I>(object); }));
    }
    return out;
}

template <class T, std::size_t... Is>
void add_variants(TypeInfo& out, std::index_sequence<Is...>) {
    (out.variant_fields.push_back(variant_fields_of<T, Is>()), ...);
}

template <class T>
std::size_t read_variant_index(const void* object) {
    return (static_cast<const T*>(object)->*reflect::info<T>().member).index();
}

// `emplace` destroys the current payload first. In the other branch the object is left as it was.
template <class T, std::size_t I>
bool emplace_alternative(void* object) {
    auto& value = static_cast<T*>(object)->*reflect::info<T>().member;
    if constexpr (std::is_default_constructible_v<
                      std::variant_alternative_t<I, std::remove_cvref_t<decltype(value)>>>) {
        value.template emplace<I>();
        return true;
    } else {
        return false;
    }
}

template <class T, std::size_t... Is>
bool emplace_variant(void* object, std::size_t index, std::index_sequence<Is...>) {
    // Turns a run-time index into a compile-time one through a table of functions. The bounds test
    // comes first, so with three alternatives index 3 returns false without reading the table.
    constexpr std::array<bool (*)(void*), sizeof...(Is)> table{&emplace_alternative<T, Is>...};
    return index < table.size() && table[index](object);
}

template <class T>
bool write_variant_index(void* object, std::size_t index) {
    using V = std::remove_cvref_t<decltype(std::declval<T&>().*reflect::info<T>().member)>;
    return emplace_variant<T>(object, index, std::make_index_sequence<std::variant_size_v<V>>{});
}

// Searches the reflected values for the position: with values 10 and 20 listed, 20 gives 1.
template <class T>
std::size_t read_enum(const void* object) {
    constexpr auto info = reflect::info<T>();
    const T value = *static_cast<const T*>(object);
    for (std::size_t i = 0; i < info.values.size(); ++i) {
        if (info.values[i] == value) {
            return i;
        }
    }
    return 0;
}

template <class T>
bool write_enum(void* object, std::size_t index) {
    constexpr auto info = reflect::info<T>();
    if (index >= info.values.size()) {
        return false;
    }
    *static_cast<T*>(object) = info.values[index];
    return true;
}

// Accessors that do not apply to T keep their null defaults, and callers test for that.
template <class T>
TypeInfo make_type_info() {
    TypeInfo out;
    out.hash = type_hash<T>();
    out.kind = kind_of<T>();
    out.name = type_name<T>();
    if constexpr (reflect::Reflected<T>) {
        constexpr auto info = reflect::info<T>();
        // The reflected name replaces the `type_name` spelling, so `find_by_name` needs the name
        // from the macro.
        out.name = info.name;
        if constexpr (reflect::ReflectedStruct<T>) {
            add_fields<T>(out, std::make_index_sequence<decltype(info)::size>{});
        } else if constexpr (reflect::ReflectedVariant<T>) {
            out.variants.assign(info.variant_names.begin(), info.variant_names.end());
            add_variants<T>(out, std::make_index_sequence<info.variant_names.size()>{});
            out.read_variant = &read_variant_index<T>;
            out.write_variant = &write_variant_index<T>;
        } else {
            // `variant_fields` stays empty here, which marks an enum without data.
            out.variants.assign(info.variant_names.begin(), info.variant_names.end());
            out.read_variant = &read_enum<T>;
            out.write_variant = &write_enum<T>;
        }
    }
    // Both component and resource access are filled in for T, whichever way it is used; they give
    // null when the world holds no such value. The lambdas capture nothing, so they convert to
    // plain function pointers.
    out.component = [](const World& w, Entity e) -> const void* { return w.get<T>(e); };
    out.component_mut = [](World& w, Entity e) -> void* { return w.get_mut<T>(e); };
    if constexpr (std::is_default_constructible_v<T>) {
        out.insert_default = [](World& w, Entity e) { return w.insert(e, T{}); };
    }
    // Testing `has` first also keeps the call from creating an empty pool, since `World::remove`
    // makes one for a type it has not met.
    out.remove = [](World& w, Entity e) { return w.has<T>(e) && w.remove<T>(e); };
    out.resource = [](const World& w) -> const void* { return w.resource<T>(); };
    out.resource_mut = [](World& w) -> void* { return w.resource_mut<T>(); };
    return out;
}

} // namespace detail

// `types_` keeps the order and `by_hash_` maps a hash to a position in it, so the two must grow
// together.
class TypeRegistry {
public:
    template <class T>
    const TypeInfo& register_type() {
        const std::uint64_t hash = type_hash<T>();
        if (auto it = by_hash_.find(hash); it != by_hash_.end()) {
            return *types_[it->second];
        }
        // The size before the push is the position the new entry will get: 0 for the first type.
        // Reading it after the push would be one too high.
        by_hash_.emplace(hash, types_.size());
        types_.push_back(std::make_unique<TypeInfo>(detail::make_type_info<T>()));
        return *types_.back();
    }

    [[nodiscard]] const TypeInfo* find(std::uint64_t hash) const {
        auto it = by_hash_.find(hash);
        return it == by_hash_.end() ? nullptr : types_[it->second].get();
    }
    template <class T>
    [[nodiscard]] const TypeInfo* find() const {
        return find(type_hash<T>());
    }
    // A linear search; if two types share a name, the one registered first is found.
    [[nodiscard]] const TypeInfo* find_by_name(std::string_view name) const {
        for (const auto& t : types_) {
            if (t->name == name) {
                return t.get();
            }
        }
        return nullptr;
    }

    // In registration order.
    [[nodiscard]] std::size_t size() const noexcept { return types_.size(); }
    // Requires i to be less than `size()`.
    [[nodiscard]] const TypeInfo& operator[](std::size_t i) const noexcept { return *types_[i]; }

private:
    // Held by pointer so that references returned by `register_type` and `find` stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::uint64_t, std::size_t> by_hash_;
};

// `app.register_type<T>()` forwards here: adds T to the world's TypeRegistry (created on first use).
template <class T>
const TypeInfo& register_type(World& world) {
    // An existing registry is returned as it is, with its earlier entries. The reference handed
    // back lasts until that resource is removed or replaced.
    return world.init_resource<TypeRegistry>().register_type<T>();
}

} // namespace engine
