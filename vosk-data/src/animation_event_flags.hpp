/*
 * Wraps a 32-bit mask in a small value type, so that one motion frame can carry several actions at
 * once. Named constants each hold a single bit, apart from the empty set; they are joined with |
 * and tested with contains or intersects. Everything works on plain values without shared state,
 * and can be evaluated at compile time. The constants are declared inside the class and given
 * their values below it.
 */
#pragma once

// The things to do at a motion frame, as a set of 32-bit flags, by frame event number. The names
// keep their established spellings (VEHCILE, RESSURRECTON).

#include <cstdint>

namespace vosk_data {

// Holds any 32-bit pattern, including bits that have no name here; nothing is masked off or
// checked.
class AnimationEventFlags {
public:
    constexpr AnimationEventFlags() noexcept = default;
    // Explicit, so that a plain integer, such as a frame event number, cannot slip in where a set
    // of flags is expected.
    constexpr explicit AnimationEventFlags(std::uint32_t bits) noexcept : bits_(bits) {}

    // Declared without a value because the class is still incomplete at this point and no object
    // of it can be made yet. A new flag needs both a declaration here and a definition after the
    // class.
    static const AnimationEventFlags NONE;
    static const AnimationEventFlags SOUND_FOOTSTEP;
    static const AnimationEventFlags SOUND_MOVE_VEHICLE_DUMMY1;
    static const AnimationEventFlags SOUND_MOVE_VEHICLE_DUMMY2;
    static const AnimationEventFlags SOUND_WEAPON_ATTACK_START;
    static const AnimationEventFlags SOUND_WEAPON_ATTACK_HIT;
    static const AnimationEventFlags SOUND_WEAPON_FIRE_BULLET;
    static const AnimationEventFlags SOUND_SKILL_FIRE_BULLET;
    static const AnimationEventFlags SOUND_SKILL_DUMMY_HIT_0;
    static const AnimationEventFlags SOUND_SKILL_DUMMY_HIT_1;
    static const AnimationEventFlags SOUND_SKILL_HIT;
    static const AnimationEventFlags EFFECT_SKILL_CASTING_0;
    static const AnimationEventFlags EFFECT_SKILL_CASTING_1;
    static const AnimationEventFlags EFFECT_SKILL_CASTING_2;
    static const AnimationEventFlags EFFECT_SKILL_CASTING_3;
    static const AnimationEventFlags EFFECT_WEAPON_ATTACK_HIT;
    static const AnimationEventFlags EFFECT_WEAPON_FIRE_BULLET;
    static const AnimationEventFlags EFFECT_SKILL_FIRE_BULLET;
    static const AnimationEventFlags EFFECT_SKILL_FIRE_DUMMY_BULLET;
    static const AnimationEventFlags EFFECT_SKILL_DUMMY_HIT_0;
    static const AnimationEventFlags EFFECT_SKILL_DUMMY_HIT_1;
    static const AnimationEventFlags EFFECT_SKILL_HIT;
    static const AnimationEventFlags EFFECT_SKILL_ACTION;
    static const AnimationEventFlags EFFECT_MOVE_VEHCILE_DUMMY1;
    static const AnimationEventFlags EFFECT_MOVE_VEHCILE_DUMMY2;
    static const AnimationEventFlags APPLY_RESSURRECTON;
    static const AnimationEventFlags APPLY_PENDING_SKILL_EFFECT;

    [[nodiscard]] constexpr std::uint32_t bits() const noexcept { return bits_; }
    [[nodiscard]] constexpr bool empty() const noexcept { return bits_ == 0; }
    // True when every bit of `other` is set here. With bits 0 and 1 set (3), it contains bit 0
    // (1), but not bits 0 and 2 (5), as 3 & 5 is 1. An empty `other` is always contained, so
    // contains(NONE) says nothing about the set; use empty() for that.
    [[nodiscard]] constexpr bool contains(AnimationEventFlags other) const noexcept {
        return (bits_ & other.bits_) == other.bits_;
    }
    // One shared bit is enough: 3 and 5 intersect in bit 0, though neither contains the other.
    // With an empty set on either side the answer is false, the opposite of contains.
    [[nodiscard]] constexpr bool intersects(AnimationEventFlags other) const noexcept {
        return (bits_ & other.bits_) != 0;
    }
    // Returns a new set and changes neither operand; there is no |= here, so a set is grown by
    // assigning the result back.
    friend constexpr AnimationEventFlags operator|(AnimationEventFlags a, AnimationEventFlags b) noexcept {
        return AnimationEventFlags(a.bits_ | b.bits_);
    }
    // Keeps the common bits, to pick out a group of flags; the result may be empty.
    friend constexpr AnimationEventFlags operator&(AnimationEventFlags a, AnimationEventFlags b) noexcept {
        return AnimationEventFlags(a.bits_ & b.bits_);
    }
    // Compares the whole mask, unnamed bits included, so testing for one flag in a larger set
    // calls for contains instead.
    friend constexpr bool operator==(AnimationEventFlags, AnimationEventFlags) noexcept = default;

private:
    // Zero by default, which makes a default-constructed set equal to NONE.
    std::uint32_t bits_ = 0;
};

// The only constant without a bit, so joining it to a set changes nothing. The others must keep
// distinct bits, or two actions could not be told apart.
constexpr AnimationEventFlags AnimationEventFlags::NONE{0};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_FOOTSTEP{1u << 0};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_MOVE_VEHICLE_DUMMY1{1u << 1};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_MOVE_VEHICLE_DUMMY2{1u << 2};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_WEAPON_ATTACK_START{1u << 3};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_WEAPON_ATTACK_HIT{1u << 4};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_WEAPON_FIRE_BULLET{1u << 5};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_SKILL_FIRE_BULLET{1u << 6};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_SKILL_DUMMY_HIT_0{1u << 7};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_SKILL_DUMMY_HIT_1{1u << 8};
constexpr AnimationEventFlags AnimationEventFlags::SOUND_SKILL_HIT{1u << 9};
// Starts at bit 12 (0x1000); bits 10 and 11 have no name here.
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_CASTING_0{1u << 12};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_CASTING_1{1u << 13};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_CASTING_2{1u << 14};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_CASTING_3{1u << 15};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_WEAPON_ATTACK_HIT{1u << 16};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_WEAPON_FIRE_BULLET{1u << 17};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_FIRE_BULLET{1u << 18};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_FIRE_DUMMY_BULLET{1u << 19};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_DUMMY_HIT_0{1u << 20};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_DUMMY_HIT_1{1u << 21};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_HIT{1u << 22};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_SKILL_ACTION{1u << 23};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_MOVE_VEHCILE_DUMMY1{1u << 24};
constexpr AnimationEventFlags AnimationEventFlags::EFFECT_MOVE_VEHCILE_DUMMY2{1u << 25};
// Bits 26 to 29 have no name here, so the APPLY flags take the top two bits.
constexpr AnimationEventFlags AnimationEventFlags::APPLY_RESSURRECTON{1u << 30};
// The top bit, 0x80000000, does not fit a signed 32-bit int, so the shifted 1 has to be unsigned.
constexpr AnimationEventFlags AnimationEventFlags::APPLY_PENDING_SKILL_EFFECT{1u << 31};

} // namespace vosk_data
