#pragma once

// The held state of a set of buttons over frames. `pressed` holds while the button is down;
// `just_pressed` and `just_released` hold only in the frame whose input reported the change
// (`clear_just` starts a frame). With `release`, a press and a release of one button in the same
// frame give both just_pressed and just_released, and the button ends up not pressed.
//
// Frames see taps through `release_after_frame_presses`: a release that comes after a press of the
// same frame is reported in the next frame. The frame then sees every button as it was at the
// frame's last press: a key tapped within one slow frame counts as pressed in that frame (and as
// released in the next), and so does the modifier of a chord let go in that same frame.
// Not thread-safe.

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
            pressed_[i] = true;
            pressed_this_frame_ = true;
        } else if (released_next_frame_[i]) {
            // Down again before the frame saw it go up: for frames it never went up.
            released_next_frame_[i] = false;
            pressed_this_frame_ = true;
        }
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
        released_next_frame_[i] = false;
    }
    // As `release`, unless a button was pressed earlier in this frame: then the button stays
    // pressed until the next `clear_just`, which reports the release.
    void release_after_frame_presses(T button) {
        const std::size_t i = index(button);
        if (i >= N) {
            return;
        }
        if (pressed_this_frame_ && pressed_[i]) {
            released_next_frame_[i] = true;
        } else {
            release(button);
        }
    }
    // Releases every held button (focus lost): each gets just_released.
    void release_all() {
        just_released_ |= pressed_;
        pressed_.reset();
        released_next_frame_.reset();
    }
    // Starts a frame: the releases held back for it are reported now.
    void clear_just() {
        just_pressed_.reset();
        just_released_ = released_next_frame_;
        pressed_ &= ~released_next_frame_;
        released_next_frame_.reset();
        pressed_this_frame_ = false;
    }

    [[nodiscard]] bool pressed(T button) const { return test(pressed_, button); }
    // Down at this moment of the input: false once released, even while the frame still sees it
    // pressed.
    [[nodiscard]] bool held(T button) const { return test(pressed_ & ~released_next_frame_, button); }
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
    std::bitset<N> released_next_frame_;
    bool pressed_this_frame_ = false;
};

} // namespace engine
