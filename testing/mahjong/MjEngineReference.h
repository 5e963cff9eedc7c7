#pragma once
// A slow second reading of the rule engine's win tests, jokers included, written from the rules and
// not from the engine: the special hands (seven pairs, thirteen unrelated, seven honours, all
// honours, all 2-5-8), the general win test with its joker paths, and the wait shapes with their
// joker forms. It produces the whole hu-details record, word by word, so that a test can compare
// units, gains and flag words, not only the answer.
//
// Tiles are the engine's ids (three suits 0-107, honours 108-135, flowers 136-151) and count arrays
// of 64 entries indexed shape * 10 + value; the default tile rules are assumed (no variant hooks).

#include <array>
#include <cstdint>

namespace testing_support {

// The 129 words of a hu-details record: 0-3 flag words, 4-35 gains, 36-67 sub-gains, 68 the unit
// count, 69-124 eight units of seven words (type, four slots, two spare), 125-128 spare.
using RefRecord = std::array<int32_t, 129>;

enum class RefTest {
    CanHu,
    SevenPairs,
    Thirteen,
    SevenHonours,
    AllHonours,  // takes the permit
    All258,      // takes the permit
    Diao,
    DiaoJoker,
    BaoTou,
    Duid,
    DuidJoker,
    Qian,
    QianJoker,
    Bian,
    BianJoker,
    Various,  // takes the permit
};

struct RefQuery {
    const int* cards;  // the hand without the won tile
    int cardID;        // the won tile, -1 for none
    int jokerID;
    int jokerID2;
    unsigned int gameFlags;
    unsigned int huFlags;
    unsigned int huKind;
    int permit = 0;
};

// Runs one test on record as the caller passed it in (tests append to or overwrite it the way the
// engine's tests do) and returns 8 for a win, 0 otherwise.
int refEngineTest(RefTest test, const RefQuery& query, RefRecord& record);

const char* refTestName(RefTest test);

}  // namespace testing_support
