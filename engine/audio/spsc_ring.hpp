#pragma once

// A bounded lock-free ring for one producer thread and one consumer thread. Neither side ever
// waits: `push` refuses when full, `pop` when empty. Each side must stay on its own thread.

#include <atomic>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SpscRing {
public:
    explicit SpscRing(std::size_t capacity) : slots_(capacity + 1) {}

    [[nodiscard]] std::size_t capacity() const noexcept { return slots_.size() - 1; }
    // Exact for the calling side; an estimate for the other one.
    [[nodiscard]] std::size_t size() const noexcept {
        const std::size_t h = head_.load(std::memory_order_acquire);
        const std::size_t t = tail_.load(std::memory_order_acquire);
        return t >= h ? t - h : t + slots_.size() - h;
    }

    // Producer.
    bool push(T value) {
        const std::size_t t = tail_.load(std::memory_order_relaxed);
        const std::size_t next = t + 1 == slots_.size() ? 0 : t + 1;
        if (next == head_.load(std::memory_order_acquire)) {
            return false;
        }
        slots_[t] = std::move(value);
        tail_.store(next, std::memory_order_release);
        return true;
    }
    // Producer: copies as many values as fit; returns how many.
    std::size_t write(std::span<const T> values) {
        const std::size_t room = capacity() - size();
        const std::size_t n = std::min(room, values.size());
        std::size_t t = tail_.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < n; ++i) {
            slots_[t] = values[i];
            t = t + 1 == slots_.size() ? 0 : t + 1;
        }
        tail_.store(t, std::memory_order_release);
        return n;
    }

    // Consumer.
    bool pop(T& out) {
        const std::size_t h = head_.load(std::memory_order_relaxed);
        if (h == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        out = std::move(slots_[h]);
        slots_[h] = T{};
        head_.store(h + 1 == slots_.size() ? 0 : h + 1, std::memory_order_release);
        return true;
    }
    // Consumer: moves up to `out.size()` values out; returns how many.
    std::size_t read(std::span<T> out) {
        const std::size_t n = std::min(out.size(), size());
        std::size_t h = head_.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = slots_[h];
            h = h + 1 == slots_.size() ? 0 : h + 1;
        }
        head_.store(h, std::memory_order_release);
        return n;
    }

private:
    std::vector<T> slots_;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

} // namespace engine
