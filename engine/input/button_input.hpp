#pragma once

// The held state of a set of buttons over frames. `pressed` holds while the button is down;
// `just_pressed` and `just_released` hold only in the frame whose input reported the change
// (`clear_just` starts a frame). A press and a release of one button in the same frame give both
// just_pressed and just_released, and the button ends up not pressed. Not thread-safe.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class ButtonInput {
public:
    // A press of a held button (key repeat) is not a new press.
    void press(T button) {
        const std::size_t i = index(button);
        if (i >= N) {
            return;
        }
        if (!pressed_[i]) {
            just_pressed_[i] = true;
        }
        pressed_[i] = true;
    }
    void release(T button) {
        const std::size_t i = index(button);
        if (i >= N) {
            return;
        }
        if (pressed_[i]) {
            just_released_[i] = true;
        }
        pressed_[i] = false;
    }
    // Releases every held button (focus lost): each gets just_released.
    void release_all() {
        just_released_ |= pressed_;
        pressed_.reset();
    }
    void clear_just() {
        just_pressed_.reset();
        just_released_.reset();
    }

    [[nodiscard]] bool pressed(T button) const { return test(pressed_, button); }
    [[nodiscard]] bool just_pressed(T button) const { return test(just_pressed_, button); }
    [[nodiscard]] bool just_released(T button) const { return test(just_released_, button); }
    [[nodiscard]] bool any_pressed() const { return pressed_.any(); }

    // The held buttons in code order.
    [[nodiscard]] std::vector<T> get_pressed() const {
        std::vector<T> out;
        for (std::size_t i = 0; i < N; ++i) {
            if (pressed_[i]) {
                out.push_back(static_cast<T>(i));
            }
        }
        return out;
    }

private:
    static std::size_t index(T button) { return static_cast<std::size_t>(button); }
    static bool test(const std::bitset<N>& bits, T button) {
        const std::size_t i = index(button);
        return i < N && bits[i];
    }

    std::bitset<N> pressed_;
    std::bitset<N> just_pressed_;
    std::bitset<N> just_released_;
};

} // namespace engine
