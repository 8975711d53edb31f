#include "engine/gui/text_edit.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

namespace engine {

namespace {

struct DigitGuard {
    std::string before;
};

int revert_non_digit_edit(ImGuiInputTextCallbackData* data) {
    auto* guard = static_cast<DigitGuard*>(data->UserData);
    const std::string_view after(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit && !digits_only_edit_allowed(guard->before, after)) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, guard->before.data(), guard->before.data() + guard->before.size());
    }
    return 0;
}

// ImGui refuses a paste that does not fit a field of fixed size whole (and still deletes the
// selection it would have replaced): while such a field is drawn, the clipboard offers it only the
// characters that fit, counted as ImGui stores them.
struct LimitedPaste {
    const char* (*get)(void*) = nullptr;
    void* user_data = nullptr;
    std::size_t room = 0;
    bool multiline = false;
    std::string text;
};

// The bytes ImGui stores for a character it takes from a paste; 0 for those its filter drops.
std::size_t pasted_bytes(unsigned int c, bool multiline) noexcept {
    if ((c < 0x20 && !(c == '\n' && multiline)) || (c >= 0xE000 && c <= 0xF8FF)) {
        return 0;
    }
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

const char* limited_clipboard_text(void* user_data) {
    auto* paste = static_cast<LimitedPaste*>(user_data);
    const char* full = paste->get != nullptr ? paste->get(paste->user_data) : nullptr;
    const std::string_view clip = full != nullptr ? std::string_view(full) : std::string_view();
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < clip.size()) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, clip.data() + end, clip.data() + clip.size());
        const std::size_t bytes = pasted_bytes(c, paste->multiline);
        if (length <= 0 || used + bytes > paste->room) {
            break;
        }
        used += bytes;
        end += static_cast<std::size_t>(length);
    }
    paste->text.assign(clip.substr(0, end));
    return paste->text.c_str();
}

// The bytes a paste may add to the field `id` without passing `max_bytes`: what the text holds
// besides its selection, which the paste replaces.
std::size_t paste_room(ImGuiID id, std::size_t text_bytes, std::size_t max_bytes) {
    std::size_t kept = std::min(text_bytes, max_bytes);
    if (const ImGuiInputTextState* state = ImGui::GetInputTextState(id)) {
        const int a = std::clamp(std::min(state->Stb.select_start, state->Stb.select_end), 0, state->CurLenW);
        const int b = std::clamp(std::max(state->Stb.select_start, state->Stb.select_end), 0, state->CurLenW);
        const int selected = ImTextCountUtf8BytesFromStr(state->TextW.Data + a, state->TextW.Data + b);
        kept = static_cast<std::size_t>(std::max(state->CurLenA - selected, 0));
    }
    return max_bytes > kept ? max_bytes - kept : 0;
}

} // namespace

bool digits_only_edit_allowed(std::string_view before, std::string_view after) noexcept {
    // What the edit put in: `after` without the start and the end it shares with `before`.
    const auto common_start = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
    std::size_t common_end = 0;
    while (common_end < before.size() - common_start && common_end < after.size() - common_start &&
           before[before.size() - 1 - common_end] == after[after.size() - 1 - common_end]) {
        ++common_end;
    }
    const std::string_view inserted = after.substr(common_start, after.size() - common_start - common_end);
    return std::all_of(inserted.begin(), inserted.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Response text_edit(GuiContext& gui, std::string_view id, std::string& text, const TextEditOptions& o) {
    gui.activate();
    const std::string label = "##" + std::string(id);
    ImGuiInputTextFlags flags = 0;
    if (o.password) {
        flags |= ImGuiInputTextFlags_Password;
    }
    DigitGuard guard{text};
    ImGuiInputTextCallback callback = nullptr;
    if (o.digits_only) {
        flags |= ImGuiInputTextFlags_CallbackEdit;
        callback = revert_non_digit_edit;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, o.text_color.packed());
    int vars = 0;
    if (!o.frame) {
        ImGui::PushStyleColor(ImGuiCol_FrameBg, 0u);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        vars = 2;
    }
    ImGui::BeginDisabled(!o.enabled);
    if (o.request_focus && o.enabled) {
        ImGui::SetKeyboardFocusHere();
    }
    bool changed = false;
    if (o.size.x > 0.0f && !o.multiline) {
        ImGui::SetNextItemWidth(o.size.x);
    }
    if (o.max_bytes > 0) {
        // A buffer of fixed size, which ImGui fills no further than it holds, in whole characters.
        const bool cut = text.size() > o.max_bytes;
        std::string buffer = text;
        buffer.resize(o.max_bytes + 1, '\0');
        if (cut) {
            std::size_t end = o.max_bytes;
            while (end > 0 && (static_cast<unsigned char>(buffer[end]) & 0xC0u) == 0x80u) {
                --end;
            }
            std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.end(), '\0');
        }
        ImGuiIO& io = ImGui::GetIO();
        LimitedPaste paste{
            io.GetClipboardTextFn,
            io.ClipboardUserData,
            paste_room(ImGui::GetID(label.c_str()), std::char_traits<char>::length(buffer.c_str()), o.max_bytes),
            o.multiline,
            {}};
        io.GetClipboardTextFn = limited_clipboard_text;
        io.ClipboardUserData = &paste;
        changed = o.multiline ? ImGui::InputTextMultiline(label.c_str(), buffer.data(), buffer.size(),
                                                          ImVec2(o.size.x, o.size.y), flags, callback, &guard)
                              : ImGui::InputText(label.c_str(), buffer.data(), buffer.size(), flags, callback, &guard);
        io.GetClipboardTextFn = paste.get;
        io.ClipboardUserData = paste.user_data;
        buffer.resize(std::char_traits<char>::length(buffer.c_str()));
        changed = changed || cut;
        text = std::move(buffer);
    } else if (o.multiline) {
        changed = ImGui::InputTextMultiline(label.c_str(), &text, ImVec2(o.size.x, o.size.y), flags, callback, &guard);
    } else {
        changed = ImGui::InputText(label.c_str(), &text, flags, callback, &guard);
    }
    if (o.cursor_to_end && ImGui::IsItemActive()) {
        // A field keeps its cursor when it takes the focus again; the caller changed the text.
        if (ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID())) {
            state->Stb.cursor = state->CurLenW;
            state->ClearSelection();
        }
    }
    ImGui::EndDisabled();
    ImGui::PopStyleVar(vars);
    ImGui::PopStyleColor(o.frame ? 1 : 2);

    Response r;
    r.sense = Sense::Click;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    r.rect = Rect{Vec2{min.x, min.y}, Vec2{max.x, max.y}};
    r.hovered = ImGui::IsItemHovered();
    r.clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    r.has_focus = ImGui::IsItemActive();
    r.lost_focus = ImGui::IsItemDeactivated();
    r.changed = changed;
    return r;
}

} // namespace engine
