/*
 * Answers widget lookups by id from the lists of bindings a dialog supplies. The getters share one
 * linear search and differ in what a missing id means: visible and enabled default to true, while
 * the others return null, nothing or a default value. Results travel the other way through bound
 * pointers, as set_response does.
 */
#include "src/ui/widgets/data_bindings.hpp"

namespace vosk_client {

namespace {

// Compares ids one by one, so with duplicate ids the first entry wins. The result points into the
// list itself and is valid only as long as that entry stays in place.
template <class T>
const T* find(const DataBindings::Entries<T>& entries, std::int32_t id) noexcept {
    for (const auto& [key, value] : entries) {
        if (key == id) {
            return &value;
        }
    }
    return nullptr;
}

// A pointer-valued entry: the pointer itself, or null.
template <class T>
T* find_ptr(const DataBindings::Entries<T*>& entries, std::int32_t id) noexcept {
    // A missing entry and an entry holding null look the same to the caller.
    const auto* found = find(entries, id);
    return found != nullptr ? *found : nullptr;
}

} // namespace

// A widget is visible unless a binding says otherwise, so only those that can be hidden need an
// entry.
bool DataBindings::get_visible(std::int32_t id) const noexcept {
    const bool* found = find(visible, id);
    return found == nullptr || *found;
}

bool DataBindings::get_enabled(std::int32_t id) const noexcept {
    const bool* found = find(enabled, id);
    return found == nullptr || *found;
}

// The method is const, yet the caller may write through the result: the bound value lives outside
// these lists.
bool* DataBindings::get_checkbox(std::int32_t id) const noexcept {
    return find_ptr(checkbox, id);
}

EditRequest DataBindings::get_edit(std::int32_t id) const noexcept {
    const EditRequest* found = find(edit, id);
    return found != nullptr ? *found : EditRequest{};
}

std::string* DataBindings::get_text(std::int32_t id) const noexcept {
    return find_ptr(text, id);
}

const GaugeBinding* DataBindings::get_gauge(std::int32_t id) const noexcept {
    return find(gauge, id);
}

// A bound label that is empty is still returned; only a missing entry gives nullopt.
std::optional<std::string_view> DataBindings::get_label(std::int32_t id) const noexcept {
    const std::string_view* found = find(label, id);
    return found != nullptr ? std::optional(*found) : std::nullopt;
}

std::int32_t* DataBindings::get_radio(std::int32_t id) const noexcept {
    return find_ptr(radio, id);
}

std::int32_t* DataBindings::get_tab(std::int32_t id) const noexcept {
    return find_ptr(tab, id);
}

const ScrollBinding* DataBindings::get_scroll(std::int32_t id) const noexcept {
    return find(scroll, id);
}

const ListBinding* DataBindings::get_list(std::int32_t id) const noexcept {
    return find(list, id);
}

const ZListBinding* DataBindings::get_zlist(std::int32_t id) const noexcept {
    return find(zlist, id);
}

const TableBinding* DataBindings::get_table(std::int32_t id) const noexcept {
    return find(table, id);
}

// Both a missing list and a list without a selection pointer give nullopt, so callers need no
// separate null check.
std::optional<std::int32_t> DataBindings::get_zlist_selected_index(std::int32_t id) const noexcept {
    const ZListBinding* found = find(zlist, id);
    if (found == nullptr || found->selected == nullptr) {
        return std::nullopt;
    }
    return *found->selected;
}

// Overwrites the bound slot with the latest response. If no slot is bound to the id, the response
// is dropped.
void DataBindings::set_response(std::int32_t id, engine::Response r) const {
    if (std::optional<engine::Response>* slot = find_ptr(response, id)) {
        *slot = std::move(r);
    }
}

// Without a sound sink the request is ignored, so widgets can call this unconditionally.
void DataBindings::emit_sound(std::uint16_t sound_id) const {
    if (sound) {
        sound->send(UiSoundEvent{sound_id});
    }
}

} // namespace vosk_client
