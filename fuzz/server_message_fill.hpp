/*
 * Turns a run of bytes into a server message and back by walking its type at compile time. The
 * templates fill and put each pick one branch per type and recurse into fields, elements and
 * alternatives; plain records are split by structured bindings once their fields are counted, and
 * a few types are listed by hand. Both sides share the field counts, the enumeration tables and
 * the hand-written lists, which keeps the byte order the same. A change to a branch of fill needs
 * the same change in put, or written seeds read back as other values.
 */
#pragma once

// How `server_message` fills each alternative and `put_message` writes it
// (server_message_input.hpp): included only by the units that instantiate a part.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz/server_message_input.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"
#include "vosk-game-common/src/messages/server_message_parts.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_fuzz {

namespace fill_detail {

// Converts to any field type: counts an aggregate's fields by how many of these it takes.
struct AnyField {
    // Only named in unevaluated contexts; never called.
    template <class T>
    operator T&() const noexcept { // NOLINT: converts to every field
        return *static_cast<T*>(nullptr);
    }
};

// The index only repeats the expression: void(I) is dropped by the comma and an AnyField remains
// for each. Inside requires, a braced list that T refuses makes the answer false instead of
// stopping the build.
template <class T, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyField{})...};
    };
}

// Tries one more value at each step and ends at the first number refused: a record of three fields
// takes 1, 2 and 3, refuses 4, and so counts 3. The cap ends the recursion for a type that would
// go on accepting.
template <class T, std::size_t N = 0>
constexpr std::size_t field_count() {
    if constexpr (N > 32) {
        return 0;
    } else if constexpr (takes<T>(std::make_index_sequence<N + 1>{})) {
        return field_count<T, N + 1>();
    } else {
        return N;
    }
}

// The named values of an enumeration among 0 to 255: a value is named when the compiler prints
// it as a name rather than as a cast.
template <auto V>
constexpr bool is_named() {
    // Relies on how GCC and Clang print the function's signature: a named value shows as V =
    // Color::Red, an unnamed one as V = (Color)7. The character 4 places on from the match is the
    // first one of the value, so an opening parenthesis there means a cast.
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::size_t eq = f.rfind("V = ");
    return eq != std::string_view::npos && f[eq + 4] != '(';
}

template <class E, std::size_t... I>
constexpr auto named_values(std::index_sequence<I...>) {
    // Counted first, because the array's size must be a constant; the second pass then fills it in
    // rising order. An enumeration that names 0, 2 and 5 gives a count of 3 and the array 0, 2, 5.
    constexpr std::size_t count = (std::size_t{is_named<static_cast<E>(I)>()} + ...);
    std::array<E, count> out{};
    std::size_t n = 0;
    ((is_named<static_cast<E>(I)>() ? void(out[n++] = static_cast<E>(I)) : void()), ...);
    return out;
}

template <class E>
inline constexpr auto enum_values = named_values<E>(std::make_index_sequence<256>{});

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};
template <class T>
struct is_variant : std::false_type {};
template <class... T>
struct is_variant<std::variant<T...>> : std::true_type {};
template <class T>
struct is_tuple_like : std::false_type {};
template <class A, class B>
struct is_tuple_like<std::pair<A, B>> : std::true_type {};
template <class... T>
struct is_tuple_like<std::tuple<T...>> : std::true_type {};
template <class T>
struct is_box : std::false_type {};
template <class T>
struct is_box<vosk_game_common::Box<T>> : std::true_type {};
template <class T>
struct is_duration : std::false_type {};
template <class R, class P>
struct is_duration<std::chrono::duration<R, P>> : std::true_type {};

} // namespace fill_detail

// The records with constructors or members of their own, which decomposition cannot reach: their
// data fields by hand, in declaration order.
inline auto hand_fields(vosk_game_common::Inventory& v) {
    // The tie holds references, so filling the tuple writes straight into the record. Its order is
    // also the byte order, for reading and writing alike.
    return std::tie(v.money, v.equipment.slots, v.consumables.slots, v.materials.slots, v.vehicles.slots);
}
inline auto hand_fields(vosk_game_common::Equipment& v) {
    return std::tie(v.equipped_items, v.equipped_vehicle, v.equipped_ammo);
}
inline auto hand_fields(vosk_game_common::SkillPage& v) {
    return std::tie(v.page_type, v.skills);
}
inline auto hand_fields(vosk_game_common::ActiveQuest& v) {
    return std::tie(v.quest_id, v.expire_time, v.variables, v.switches, v.items);
}
// Serves put, which has a const record. The cast only reuses the lists above, and every field is
// handed out as const again. The constraint lets put ask whether a type has a list: without it,
// the question itself would instantiate the body and fail to compile for other types.
template <class T>
requires requires(T& v) {
    hand_fields(v);
}
auto hand_fields(const T& v) {
    auto fields = hand_fields(const_cast<T&>(v));
    return std::apply([](auto&... f) { return std::tie(std::as_const(f)...); }, fields);
}

template <class T>
struct is_optional_id : std::false_type {};
template <class IdType>
struct is_optional_id<vosk_data::OptionalId<IdType>> : std::true_type {
    using Id = IdType;
};

template <class T>
void fill(ByteSource& in, T& value);

namespace fill_detail {

// A length: one byte, never more than the bytes left, so the input bounds what it makes.
inline std::size_t length(ByteSource& in) {
    // The length byte is taken first and is not part of what is left: a 200 with 10 bytes after it
    // gives 10. Elements wider than a byte can still run past the end, and then read as zeros.
    const std::size_t n = in.byte();
    return n < in.remaining() ? n : in.remaining();
}

// Each list extends the one before, so list 3 is f0, f1, f2. The same text serves as the binding
// names and as the arguments that pass them on; put_record uses the lists too, so they stay
// defined.
#define VOSK_FUZZ_FIELDS_1 f0
#define VOSK_FUZZ_FIELDS_2 VOSK_FUZZ_FIELDS_1, f1
#define VOSK_FUZZ_FIELDS_3 VOSK_FUZZ_FIELDS_2, f2
#define VOSK_FUZZ_FIELDS_4 VOSK_FUZZ_FIELDS_3, f3
#define VOSK_FUZZ_FIELDS_5 VOSK_FUZZ_FIELDS_4, f4
#define VOSK_FUZZ_FIELDS_6 VOSK_FUZZ_FIELDS_5, f5
#define VOSK_FUZZ_FIELDS_7 VOSK_FUZZ_FIELDS_6, f6
#define VOSK_FUZZ_FIELDS_8 VOSK_FUZZ_FIELDS_7, f7
#define VOSK_FUZZ_FIELDS_9 VOSK_FUZZ_FIELDS_8, f8
#define VOSK_FUZZ_FIELDS_10 VOSK_FUZZ_FIELDS_9, f9
#define VOSK_FUZZ_FIELDS_11 VOSK_FUZZ_FIELDS_10, f10
#define VOSK_FUZZ_FIELDS_12 VOSK_FUZZ_FIELDS_11, f11
#define VOSK_FUZZ_FIELDS_13 VOSK_FUZZ_FIELDS_12, f12
#define VOSK_FUZZ_FIELDS_14 VOSK_FUZZ_FIELDS_13, f13
#define VOSK_FUZZ_FIELDS_15 VOSK_FUZZ_FIELDS_14, f14
#define VOSK_FUZZ_FIELDS_16 VOSK_FUZZ_FIELDS_15, f15
#define VOSK_FUZZ_FIELDS_17 VOSK_FUZZ_FIELDS_16, f16
#define VOSK_FUZZ_FIELDS_18 VOSK_FUZZ_FIELDS_17, f17
#define VOSK_FUZZ_FIELDS_19 VOSK_FUZZ_FIELDS_18, f18
#define VOSK_FUZZ_FIELDS_20 VOSK_FUZZ_FIELDS_19, f19
// A structured binding must name exactly as many variables as there are fields, and the names must
// stand in the source, hence one branch per count. Since count depends on T, the branches for
// other counts are discarded without being instantiated. The comma fold runs left to right, which
// is what ties the bytes to declaration order.
#define VOSK_FUZZ_DECOMPOSE(N)                                                                                         \
    if constexpr (count == N) {                                                                                        \
        auto& [VOSK_FUZZ_FIELDS_##N] = value;                                                                          \
        [&](auto&... fields) { (fill(in, fields), ...); }(VOSK_FUZZ_FIELDS_##N);                                       \
    }

template <class T>
void fill_record(ByteSource& in, T& value) {
    constexpr std::size_t count = field_count<T>();
    // A record of 21 fields would match no branch below and stay unfilled without a word. Raising
    // the limit takes a new list, and a new line both here and in put_record.
    static_assert(count <= 20, "a record with more fields than the decomposition lists");
    VOSK_FUZZ_DECOMPOSE(1)
    VOSK_FUZZ_DECOMPOSE(2)
    VOSK_FUZZ_DECOMPOSE(3)
    VOSK_FUZZ_DECOMPOSE(4)
    VOSK_FUZZ_DECOMPOSE(5)
    VOSK_FUZZ_DECOMPOSE(6)
    VOSK_FUZZ_DECOMPOSE(7)
    VOSK_FUZZ_DECOMPOSE(8)
    VOSK_FUZZ_DECOMPOSE(9)
    VOSK_FUZZ_DECOMPOSE(10)
    VOSK_FUZZ_DECOMPOSE(11)
    VOSK_FUZZ_DECOMPOSE(12)
    VOSK_FUZZ_DECOMPOSE(13)
    VOSK_FUZZ_DECOMPOSE(14)
    VOSK_FUZZ_DECOMPOSE(15)
    VOSK_FUZZ_DECOMPOSE(16)
    VOSK_FUZZ_DECOMPOSE(17)
    VOSK_FUZZ_DECOMPOSE(18)
    VOSK_FUZZ_DECOMPOSE(19)
    VOSK_FUZZ_DECOMPOSE(20)
}

#undef VOSK_FUZZ_DECOMPOSE

// A value of any field type to fill in place: the default where there is one, else the smallest
// value the type allows (an id of 1, a variant's first alternative, a record of such values).
template <class T>
T construct();

struct Constructed {
    template <class T>
    operator T() const { // NOLINT: converts to the field it initializes
        return construct<T>();
    }
};

template <class T, std::size_t... I>
T construct_record(std::index_sequence<I...>) {
    return T{(void(I), Constructed{})...};
}

template <class A, class B>
std::pair<A, B> construct_parts(std::type_identity<std::pair<A, B>>) {
    return {construct<A>(), construct<B>()};
}
template <class... Ts>
std::tuple<Ts...> construct_parts(std::type_identity<std::tuple<Ts...>>) {
    return {construct<Ts>()...};
}

// Gives fill an object to write into, as a new element or alternative needs one even when its type
// has no default. The default is tried first, so the later branches see only types that lack it.
template <class T>
T construct() {
    if constexpr (std::is_default_constructible_v<T>) {
        return T{};
    } else if constexpr (std::is_same_v<T, vosk_game_common::SkillPage>) {
        return T(0, 0);
    } else if constexpr (std::is_same_v<T, vosk_game_common::ActiveQuest>) {
        return T(0);
    } else if constexpr (std::is_same_v<T, vosk_game_common::CharacterDeleteTime>) {
        return T::from_seconds_remaining(0);
    } else if constexpr (requires { T::make(std::uint64_t{}); }) {
        // Starts from 1 because a zero makes no id, and the result is dereferenced.
        return *T::make(1);
    } else if constexpr (is_variant<T>::value) {
        return T(std::in_place_index<0>, construct<std::variant_alternative_t<0, T>>());
    } else if constexpr (is_tuple_like<T>::value) {
        return construct_parts(std::type_identity<T>{});
    } else {
        static_assert(std::is_aggregate_v<T>, "a field type without a value to start from");
        return construct_record<T>(std::make_index_sequence<field_count<T>()>{});
    }
}

template <class Variant, std::size_t... I>
void fill_variant(ByteSource& in, Variant& value, std::index_sequence<I...>) {
    // The remainder keeps any byte in range: 7 over three alternatives picks 1. The fold then
    // tests each I, and the one that matches builds its alternative in place before filling it.
    const std::size_t pick = in.byte() % sizeof...(I);
    ((pick == I ? (fill(in, value.template emplace<I>(construct<std::variant_alternative_t<I, Variant>>())), void())
                : void()),
     ...);
}

} // namespace fill_detail

// The order of the branches matters, since some types fit more than one. A bool is arithmetic too,
// and raw would put any byte into its storage; a std::array is an aggregate too, so the aggregate
// branch comes after it. A type that fits none stops the build.
template <class T>
void fill(ByteSource& in, T& value) {
    using namespace fill_detail;
    if constexpr (std::is_same_v<T, bool>) {
        value = (in.byte() & 1) != 0;
    } else if constexpr (std::is_enum_v<T>) {
        constexpr auto& values = enum_values<T>;
        if constexpr (!values.empty()) {
            value = values[in.byte() % values.size()];
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        value = in.raw<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        value.resize(length(in));
        for (char& c : value) {
            c = static_cast<char>(in.byte());
        }
    } else if constexpr (is_optional<T>::value) {
        if ((in.byte() & 1) != 0) {
            fill(in, value.emplace(construct<typename T::value_type>()));
        } else {
            value.reset();
        }
    } else if constexpr (is_vector<T>::value) {
        const std::size_t n = length(in);
        value.clear();
        value.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            fill(in, value.emplace_back(construct<typename T::value_type>()));
        }
    } else if constexpr (is_std_array<T>::value) {
        for (auto& element : value) {
            fill(in, element);
        }
    } else if constexpr (is_variant<T>::value) {
        fill_variant(in, value, std::make_index_sequence<std::variant_size_v<T>>{});
    } else if constexpr (is_tuple_like<T>::value) {
        std::apply([&](auto&... parts) { (fill(in, parts), ...); }, value);
    } else if constexpr (is_box<T>::value) {
        fill(in, *value);
    } else if constexpr (is_duration<T>::value) {
        value = T(in.raw<typename T::rep>());
    } else if constexpr (requires { hand_fields(value); }) {
        std::apply([&](auto&... fields) { (fill(in, fields), ...); }, hand_fields(value));
    } else if constexpr (std::is_same_v<T, vosk_game_common::CharacterDeleteTime>) {
        value = T::from_seconds_remaining(in.raw<std::uint32_t>());
    } else if constexpr (is_optional_id<T>::value) {
        value = T(is_optional_id<T>::Id::make(in.raw<std::uint16_t>()));
    } else if constexpr (requires { T::make(std::uint64_t{}); }) {
        // A non-zero id: a zero keeps the field's default.
        if (const auto made = T::make(in.raw<std::uint16_t>())) {
            value = *made;
        }
    } else if constexpr (requires {
                             typename T::Value;
                             requires std::is_constructible_v<T, typename T::Value>;
                         }) {
        value = T(in.raw<typename T::Value>());
    } else if constexpr (std::is_aggregate_v<T>) {
        fill_record(in, value);
    } else {
        static_assert(sizeof(T) == 0, "a field type the filler does not know");
    }
}

template <class T>
void put(ByteSink& out, const T& value);

namespace fill_detail {

// The const twin of fill_record: it must cover the same counts and visit the fields in the same
// order, or the bytes shift from the first difference on.
template <class T>
void put_record(ByteSink& out, const T& value) {
    constexpr std::size_t count = field_count<T>();
#define VOSK_FUZZ_COMPOSE(N)                                                                                           \
    if constexpr (count == N) {                                                                                        \
        const auto& [VOSK_FUZZ_FIELDS_##N] = value;                                                                    \
        [&](const auto&... fields) { (put(out, fields), ...); }(VOSK_FUZZ_FIELDS_##N);                                 \
    }
    VOSK_FUZZ_COMPOSE(1)
    VOSK_FUZZ_COMPOSE(2)
    VOSK_FUZZ_COMPOSE(3)
    VOSK_FUZZ_COMPOSE(4)
    VOSK_FUZZ_COMPOSE(5)
    VOSK_FUZZ_COMPOSE(6)
    VOSK_FUZZ_COMPOSE(7)
    VOSK_FUZZ_COMPOSE(8)
    VOSK_FUZZ_COMPOSE(9)
    VOSK_FUZZ_COMPOSE(10)
    VOSK_FUZZ_COMPOSE(11)
    VOSK_FUZZ_COMPOSE(12)
    VOSK_FUZZ_COMPOSE(13)
    VOSK_FUZZ_COMPOSE(14)
    VOSK_FUZZ_COMPOSE(15)
    VOSK_FUZZ_COMPOSE(16)
    VOSK_FUZZ_COMPOSE(17)
    VOSK_FUZZ_COMPOSE(18)
    VOSK_FUZZ_COMPOSE(19)
    VOSK_FUZZ_COMPOSE(20)
#undef VOSK_FUZZ_COMPOSE
}

} // namespace fill_detail

template <class T>
void put(ByteSink& out, const T& value) {
    using namespace fill_detail;
    if constexpr (std::is_same_v<T, bool>) {
        out.byte(value ? 1 : 0);
    } else if constexpr (std::is_enum_v<T>) {
        constexpr auto& values = enum_values<T>;
        // Writes the position in the table, not the value: with 0, 2 and 5 named, 5 goes out as 2,
        // and fill turns 2 % 3 back into 5. A value without a name goes out as the count, 3, which
        // fill wraps round to the first entry.
        std::size_t at = 0;
        while (at < values.size() && values[at] != value) {
            ++at;
        }
        out.byte(static_cast<std::uint8_t>(at));
    } else if constexpr (std::is_arithmetic_v<T>) {
        out.raw(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // One length byte can say 255 at most, so a longer text is cut there.
        const std::size_t n = value.size() < 255 ? value.size() : 255;
        out.byte(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            out.byte(static_cast<std::uint8_t>(value[i]));
        }
    } else if constexpr (is_optional<T>::value) {
        out.byte(value ? 1 : 0);
        if (value) {
            put(out, *value);
        }
    } else if constexpr (is_vector<T>::value) {
        // Capped like a string: a list of 300 elements writes 255 and its first 255 elements.
        const std::size_t n = value.size() < 255 ? value.size() : 255;
        out.byte(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            put(out, value[i]);
        }
    } else if constexpr (is_std_array<T>::value) {
        for (const auto& element : value) {
            put(out, element);
        }
    } else if constexpr (is_variant<T>::value) {
        out.byte(static_cast<std::uint8_t>(value.index()));
        std::visit([&](const auto& alternative) { put(out, alternative); }, value);
    } else if constexpr (is_tuple_like<T>::value) {
        std::apply([&](const auto&... parts) { (put(out, parts), ...); }, value);
    } else if constexpr (is_box<T>::value) {
        put(out, *value);
    } else if constexpr (is_duration<T>::value) {
        out.raw(value.count());
    } else if constexpr (requires { hand_fields(value); }) {
        std::apply([&](const auto&... fields) { (put(out, fields), ...); }, hand_fields(value));
    } else if constexpr (std::is_same_v<T, vosk_game_common::CharacterDeleteTime>) {
        out.raw(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::seconds>(value.get_time_until_delete()).count()));
    } else if constexpr (is_optional_id<T>::value) {
        out.raw(static_cast<std::uint16_t>(value ? value.get()->get() : 0));
    } else if constexpr (requires { T::make(std::uint64_t{}); }) {
        out.raw(static_cast<std::uint16_t>(value.get()));
    } else if constexpr (requires {
                             typename T::Value;
                             requires std::is_constructible_v<T, typename T::Value>;
                         }) {
        out.raw(static_cast<typename T::Value>(value.get()));
    } else if constexpr (std::is_aggregate_v<T>) {
        put_record(out, value);
    } else {
        static_assert(sizeof(T) == 0, "a field type the writer does not know");
    }
}

namespace fill_detail {

template <std::size_t Part>
vosk_game_common::ServerMessage server_message_in_part(ByteSource& in, std::size_t index) {
    auto make = [&]<std::size_t I>() {
        vosk_game_common::ServerMessage message;
        fill(in, message.value.template emplace<I>());
        return message;
    };
    return vosk_game_common::server_message_parts::in_part<Part>(index, make);
}

template <std::size_t Part>
void put_in_part(ByteSink& out, const vosk_game_common::ServerMessage& message) {
    auto write = [&]<std::size_t I>() { put(out, *std::get_if<I>(&message.value)); };
    vosk_game_common::server_message_parts::in_part<Part>(message.value.index(), write);
}

} // namespace fill_detail

} // namespace vosk_fuzz
