// Every member of every settings record is in the record's field list, so that a setting added to
// a record and forgotten in its list is caught here rather than silently never read or saved. A
// record that keeps members out of the settings file on purpose says how many (`unlisted_fields`).

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "src/settings/config_fields.hpp"
#include "vosk-core/src/record_fields.hpp"

namespace vosk_client::config_codec {
namespace {

template <class T>
struct Element {
    using type = void;
};
template <class T>
struct Element<std::optional<T>> {
    using type = T;
};
template <class T, class A>
struct Element<std::vector<T, A>> {
    using type = T;
};
template <class T, std::size_t N>
struct Element<std::array<T, N>> {
    using type = T;
};
template <class K, class T, class C, class A>
struct Element<std::map<K, T, C, A>> {
    using type = T;
};

// Walks the records reachable from the first one checked, each once.
struct FieldListCheck {
    std::set<std::string_view> checked;
    std::vector<std::string> faults;

    template <class T>
    void member_type() {
        if constexpr (requires { ConfigFields<T>::record_name; }) {
            record<T>();
        } else if constexpr (!std::is_void_v<typename Element<T>::type>) {
            member_type<typename Element<T>::type>();
        }
    }

    template <class Record>
    void record() {
        if (!checked.insert(ConfigFields<Record>::record_name).second) {
            return;
        }
        Record value{};
        const auto* begin = reinterpret_cast<const std::byte*>(&value);
        const auto* end = reinterpret_cast<const std::byte*>(&value + 1);
        std::set<const std::byte*> listed;
        ConfigFields<Record>::visit(value, [&]<class M>(const Key&, M& member, const auto&...) {
            const auto* at = reinterpret_cast<const std::byte*>(&member);
            if (at >= begin && at < end) {
                listed.insert(at);
            }
            member_type<std::remove_const_t<M>>();
        });
        std::size_t unlisted = 0;
        if constexpr (requires { ConfigFields<Record>::unlisted_fields; }) {
            unlisted = ConfigFields<Record>::unlisted_fields;
        }
        constexpr std::size_t fields = vosk_core::field_count<Record>();
        if (listed.size() + unlisted != fields) {
            faults.push_back(fmt::format("{}: {} fields, {} listed, {} unlisted on purpose",
                                         ConfigFields<Record>::record_name, fields, listed.size(), unlisted));
        }
    }
};

TEST(ConfigFields, every_member_of_every_settings_record_is_listed) {
    FieldListCheck check;
    check.record<Config>();
    // Reached through the graphics mode's own codec rather than a field list.
    check.record<GraphicsModeConfig::Window>();
    EXPECT_GE(check.checked.size(), 16u);
    EXPECT_EQ(check.faults, std::vector<std::string>{});
}

} // namespace
} // namespace vosk_client::config_codec
