#pragma once
// The hu-details record: how a winning hand divides into units, and the score entries of the
// variant's scoring. Copied whole by the game, so every word position is fixed.

#include <cstddef>
#include <cstdint>

// Unit types.
enum : int32_t {
    MJ_UNIT_SHUN = 1,    // run
    MJ_UNIT_KE = 2,      // triplet
    MJ_UNIT_DUI = 4,     // pair
    MJ_UNIT_GANG = 8,    // four of a kind
    MJ_UNIT_13BK = 32,   // thirteen unrelated
    MJ_UNIT_7FNG = 64,   // seven honours
    MJ_UNIT_QFNG = 128,  // all honours
    MJ_UNIT_258 = 256,   // all 2-5-8
};

enum { MJ_MAX_HU_UNITS = 8, MJ_HU_GAINS = 32 };

#pragma pack(push, 1)
// One group: slots hold count-array indexes; a negative slot is a joker (minus the joker kind's
// index, 0 when no joker was left to spend).
struct _tagHU_UNIT {
    int32_t type;
    int32_t slots[4];
    int32_t extra[2];
};

struct _tagHU_DETAILS {
    uint32_t flags[4];  // word 0: win kind and special hand; word 1: wait shape
    int32_t gains[MJ_HU_GAINS];
    int32_t subGains[MJ_HU_GAINS];
    int32_t unitCount;  // 0 to 8
    _tagHU_UNIT units[MJ_MAX_HU_UNITS];
    int32_t reserved[4];
};
#pragma pack(pop)

static_assert(sizeof(_tagHU_UNIT) == 7 * 4, "hu unit is 7 words");
static_assert(offsetof(_tagHU_UNIT, slots) == 4, "unit slots at word 1");
static_assert(offsetof(_tagHU_UNIT, extra) == 20, "unit extra words at word 5");
static_assert(sizeof(_tagHU_DETAILS) == 129 * 4, "hu details is 129 words");
static_assert(offsetof(_tagHU_DETAILS, flags) == 0, "flags at word 0");
static_assert(offsetof(_tagHU_DETAILS, gains) == 4 * 4, "gains at word 4");
static_assert(offsetof(_tagHU_DETAILS, subGains) == 36 * 4, "sub-gains at word 36");
static_assert(offsetof(_tagHU_DETAILS, unitCount) == 68 * 4, "unit count at word 68");
static_assert(offsetof(_tagHU_DETAILS, units) == 69 * 4, "units at word 69");
static_assert(offsetof(_tagHU_DETAILS, reserved) == 125 * 4, "trailing words at word 125");
