/*
 * Converts between the seconds a pending deletion has left and the stored start instant. Both
 * directions use the same `delete_delay`, so a timer built from a remaining time gives that time
 * back when asked at the same `now`.
 */
#include "vosk-game-common/src/character_delete_time.hpp"

#include <algorithm>

#include "vosk-core/src/numeric.hpp"

namespace vosk_game_common {

using std::chrono::nanoseconds;

CharacterDeleteTime CharacterDeleteTime::from_seconds_remaining(std::uint32_t seconds_remaining,
                                                                Clock::time_point now) noexcept {
    // The cap keeps the subtraction below from going negative: 5000 counts as 3600 and starts at
    // `now`, while 600 starts 3000 s before it.
    const std::chrono::seconds remaining{std::min<std::uint32_t>(seconds_remaining, delete_delay.count())};
    return CharacterDeleteTime(now - std::chrono::duration_cast<Clock::duration>(delete_delay - remaining));
}

nanoseconds CharacterDeleteTime::get_time_until_delete(Clock::time_point now) const noexcept {
    // Saturate: `start_time` is a public field and may hold any instant.
    const nanoseconds elapsed{vosk_core::saturating_sub(nanoseconds(now.time_since_epoch()).count(),
                                                        nanoseconds(start_time.time_since_epoch()).count())};
    if (elapsed >= delete_delay) {
        return nanoseconds::zero();
    }
    // Without this case a start 10 s ahead of `now` would give 3610 s, more than the full delay.
    if (elapsed < nanoseconds::zero()) {
        return delete_delay;
    }
    return delete_delay - elapsed;
}

} // namespace vosk_game_common
