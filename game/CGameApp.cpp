/*
 * Holds the game's single application object and turns server replies into table state. Each reply
 * handler first lets the base class handle the message, then checks the length before copying the
 * fixed record; StoreTableInfo also checks the content in a scratch copy. Bytes behind the fixed
 * record go to storePlayers, which replaces the table's players or leaves them as they were. A
 * refused player block does not undo the fixed record already stored.
 */
#include "game/CGameApp.h"

#include <climits>
#include <cstring>
#include <string>

#include "platform/engine/base/Log.h"

namespace {

// from is the lowest score that earns the title, inclusive. The table must stay in descending
// order, and its INT_MIN row gives every score a match.
struct ScoreTitle {
    int from;
    const char* title;
};

// From the top: the first title whose score the player reaches. GBK texts.
const ScoreTitle kScoreTitles[] = {
    {866400, "\xbb\xca\xc9\xcf"},          // 皇上
    {686400, "\xd4\xd7\xcf\xe0"},          // 宰相
    {516400, "\xb4\xf3\xbd\xab\xbe\xfc"},  // 大将军
    {356400, "\xcc\xab\xca\xa6"},          // 太师
    {206400, "\xc9\xd0\xca\xe9"},          // 尚书
    {136400, "\xd7\xdc\xb6\xbd"},          // 总督
    {103900, "\xcc\xec\xb9\xd9"},          // 天官
    {73900, "\xd1\xb2\xb0\xb4"},           // 巡按
    {46400, "\xcc\xe1\xb6\xbd"},           // 提督
    {21400, "\xd3\xf9\xca\xb7"},           // 御史
    {12400, "\xb6\xbc\xb6\xbd"},           // 都督
    {9200, "\xcc\xab\xca\xd8"},            // 太守
    {6400, "\xb5\xc0\xcc\xa8"},            // 道台
    {4000, "\xd6\xaa\xb8\xae"},            // 知府
    {2000, "\xcd\xa8\xc5\xd0"},            // 通判
    {1000, "\xcf\xd8\xc1\xee"},            // 县令
    {600, "\xbd\xf8\xca\xbf"},             // 进士
    {300, "\xbe\xd9\xc8\xcb"},             // 举人
    {100, "\xd0\xe3\xb2\xc5"},             // 秀才
    {INT_MIN, "\xb2\xbc\xd2\xc2"},         // 布衣
};

// The caller's buffer holds 9 bytes with the NUL, as the framework's titles.
constexpr size_t kScoreTitleBytes = 9;

}  // namespace

CGameApp* CGameApp::s_instance = nullptr;

// The inherited m_pResponse is pointed at this object's own Response, which m_response owns.
CGameApp::CGameApp() : m_response(new Response()) {
    m_pResponse = m_response.get();
}

CGameApp::CGameApp(GameData* data) : CMJGameWinApp(data), m_response(new Response()) {
    m_pResponse = m_response.get();
}

// m_response is destroyed after this body but before the base class, so the pointer goes back to
// the inherited m_Response and does not dangle while the base is torn down.
CGameApp::~CGameApp() {
    m_pResponse = &m_Response;
}

CGameApp* CGameApp::sharedVqGameWinApp() {
    if (!s_instance) s_instance = new CGameApp();
    return s_instance;
}

void CGameApp::purgeVqGameWinApp() {
    CGameWinApp* app = s_instance;
    // Cleared before the delete, so the static pointer does not name an object that is being
    // destroyed.
    s_instance = nullptr;
    delete app;
}

void CGameApp::adoptVqGameWinApp(CGameApp* app) {
    // Without this test, adopting the current instance again would delete it and keep a dangling
    // pointer.
    if (s_instance == app) return;
    purgeVqGameWinApp();
    s_instance = app;
}

// A score of 1500 fails every row down to 2000 and takes the one at 1000. strncpy pads with zeros,
// so all 9 bytes of out are written even for a 4-byte title.
void CGameApp::getScoreLevel(int score, char* out) {
    if (!out) return;
    for (const ScoreTitle& t : kScoreTitles) {
        if (score < t.from) continue;
        std::strncpy(out, t.title, kScoreTitleBytes - 1);
        out[kScoreTitleBytes - 1] = '\0';
        return;
    }
}

// The block is a 60-byte head with the player count as a 32-bit integer at offset 8, followed by
// the records. With four chairs, a count of 4 needs 60 + 4 * 136 = 604 bytes; a count of 6 is cut
// to 4 and needs the same 604. A count of 0 is accepted and replaces the players with none.
bool CGameApp::storePlayers(const unsigned char* block, unsigned int bytes, const char* caller) {
    if (bytes < static_cast<unsigned int>(kLqdzPlayerBlockBytes)) {
        HC_LOGW("%s, player block of %u bytes, %d needed: players kept", caller, bytes,
                kLqdzPlayerBlockBytes);
        return false;
    }
    int32_t claimed;
    std::memcpy(&claimed, block + 8, sizeof claimed);
    // A negative count becomes 0 here so that the unsigned size below cannot wrap; the test on
    // claimed then refuses the block.
    int count = claimed < 0 ? 0 : claimed;
    if (count > GetTableChairCount()) count = GetTableChairCount();
    const unsigned int needed = static_cast<unsigned int>(kLqdzPlayerBlockBytes) +
                                sizeof(_tagSOLO_PLAYER) * static_cast<unsigned int>(count);
    if (claimed < 0 || bytes < needed) {
        HC_LOGW("%s, %d players announced, %u bytes of %u: players kept", caller, claimed, bytes, needed);
        return false;
    }
    if (count != claimed) HC_LOGW("%s, %d players announced, %d taken", caller, claimed, count);
    // The records may sit at any byte offset of the reply: copied out before they are read.
    std::unique_ptr<_tagSOLO_PLAYER[]> players(new _tagSOLO_PLAYER[count > 0 ? count : 1]);
    std::memcpy(players.get(), block + kLqdzPlayerBlockBytes,
                sizeof(_tagSOLO_PLAYER) * static_cast<size_t>(count));
    replaceTablePlayers(players.get(), count);
    return true;
}

void CGameApp::OnEnterGameOK(void* data, unsigned int len) {
    CMJGameWinApp::OnEnterGameOK(data, len);
    if (!data || len < sizeof(ENTER_INFO)) {
        HC_LOGW("CGameApp::OnEnterGameOK, reply of %u bytes, %zu needed: dropped", data ? len : 0u,
                sizeof(ENTER_INFO));
        return;
    }
    // Stored before the player block is looked at, so the enter record is kept even if that block
    // is refused.
    std::memcpy(GetEnterInfo(), data, sizeof(ENTER_INFO));
    if (len == sizeof(ENTER_INFO)) {
        HC_LOGI("CGameApp::OnEnterGameOK ,Datalen == sizeof(ENTER_INFO)");
        return;
    }
    storePlayers(static_cast<const unsigned char*>(data) + sizeof(ENTER_INFO), len - sizeof(ENTER_INFO),
                 "CGameApp::OnEnterGameOK");
}

bool CGameApp::StoreTableInfo(const void* data, unsigned int len) {
    if (!data || len < sizeof(TABLE_INFO)) {
        HC_LOGW("CGameApp, table state of %u bytes, %zu needed: dropped", data ? len : 0u,
                sizeof(TABLE_INFO));
        return false;
    }
    // Checked in a copy: the reply's bytes may sit at any offset.
    std::unique_ptr<TABLE_INFO> state(new TABLE_INFO);
    // A state that fails the check leaves the live table record untouched.
    std::memcpy(state.get(), data, sizeof(TABLE_INFO));
    std::string why;
    if (!LqdzCheckTableInfo(state.get(), GetTableChairCount(), &why)) {
        HC_LOGW("CGameApp, table state dropped: %s", why.c_str());
        return false;
    }
    std::memcpy(GetTableInfo(), state.get(), sizeof(TABLE_INFO));
    // The start is announced only if the players were replaced too. The result is true either way,
    // as it reports on the table state alone.
    if (len > sizeof(TABLE_INFO) && storePlayers(static_cast<const unsigned char*>(data) + sizeof(TABLE_INFO),
                                                 len - sizeof(TABLE_INFO), "CGameApp::OnEnterGameDXXW"))
        NotifyGameStart();
    return true;
}

void CGameApp::OnEnterGameDXXW(void* data, unsigned int len) {
    CMJGameWinApp::OnEnterGameDXXW(data, len);
    StoreTableInfo(data, len);
}

void CGameApp::NTF_UserPosition(_tagUser_Position* position, unsigned int len) {
    CMJGameWinApp::NTF_UserPosition(position, len);
    if (!position || len < sizeof(_tagUser_Position)) return;
    // Just the status array is taken over into the enter record.
    std::memcpy(GetEnterInfo()->dwUserStatus, position->dwStatus, sizeof position->dwStatus);
}
