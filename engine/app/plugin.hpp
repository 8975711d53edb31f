#pragma once

// Plugins bundle registrations. `build` runs when the plugin is added (plugins are built in the
// order added); `finish` runs for every plugin after all builds, before the first frame. A plugin
// type may be added once. Plugins insert their defaults with `init_resource`, so a resource
// inserted before the plugin is added wins.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/type_id.hpp"

namespace engine {

class App;

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual void build(App& app) = 0;
    virtual void finish(App& /*app*/) {}
};

struct PluginEntry {
    std::uint64_t type = 0;
    std::string_view name;
    std::unique_ptr<Plugin> plugin;
};

template <class P>
PluginEntry plugin_entry(P plugin) {
    return PluginEntry{type_hash<P>(), type_name<P>(), std::make_unique<P>(std::move(plugin))};
}

// An ordered group whose members can be replaced: `StandardPlugins{}.set(LogPlugin{...})`.
class PluginGroup {
public:
    template <class P>
    PluginGroup&& add(P plugin) && {
        entries_.push_back(plugin_entry(std::move(plugin)));
        return std::move(*this);
    }
    // Replaces the member of type P in place; appends it when the group has none.
    template <class P>
    PluginGroup&& set(P plugin) && {
        for (PluginEntry& e : entries_) {
            if (e.type == type_hash<P>()) {
                e = plugin_entry(std::move(plugin));
                return std::move(*this);
            }
        }
        return std::move(*this).add(std::move(plugin));
    }
    // Removes the member of type P, if any (an app that already has it, such as a test app with
    // its own clock and pools, adds the rest of the group).
    template <class P>
    PluginGroup&& disable() && {
        std::erase_if(entries_, [](const PluginEntry& e) { return e.type == type_hash<P>(); });
        return std::move(*this);
    }
    [[nodiscard]] std::vector<PluginEntry>& entries() noexcept { return entries_; }

private:
    std::vector<PluginEntry> entries_;
};

} // namespace engine
