#pragma once
// The waiting state of a game connection: the session number of the one awaited reply and the code
// of the request that awaits it (WAITING_NOTHING when nothing is awaited).

enum {
    WAITING_NOTHING = 0,
    WAITING_CHECK_VERSION = 1,
    WAITING_ENTER_GAME = 2,
    WAITING_ENTER_GAME_DXXW = 3,
    WAITING_ENTER_GAME_IDLE = 4,
    WAITING_START_GAME = 5,
    WAITING_RERANDOM_TABLE = 6,
    WAITING_LEAVE_GAME = 7,
    WAITING_NEW_TABLE_CHAIR = 8,
    WAITING_GET_TABLE_INFO = 9,
    WAITING_LOOK_SAFE_DEPOSIT = 10,
    WAITING_LOOK_BACK_DEPOSIT = 11,
    WAITING_TAKE_SAFE_DEPOSIT = 12,
    WAITING_TAKE_BACK_DEPOSIT = 13,
    WAITING_SAVE_SAFE_DEPOSIT = 14,
    WAITING_SAVE_BACK_DEPOSIT = 15,
    WAITING_TAKE_RND_KEY = 16,
    WAITING_QUERY_BREAK = 17,
    WAITING_GET_WELFARE_CONFIG = 18,
    WAITING_APPLY_WELFARE = 19,
    WAITING_THROW_CARDS = 21,
    WAITING_CATCH_CARDS = 22,
    WAITING_HUA_CARDS = 23,
    WAITING_PENG_CARDS = 24,
    WAITING_MNGANG_CARDS = 25,
    WAITING_PNGANG_CARDS = 26,
    WAITING_ANGANG_CARDS = 27,
    WAITING_CHI_CARDS = 28,
    WAITING_HU_CARDS = 29,
};

class Response {
public:
    int getSession() const { return session_; }
    int getResponse() const { return waiting_; }
    void setSession(int session) { session_ = session; }
    void setResponse(int code) { waiting_ = code; }
    void set(int session, int code) {
        session_ = session;
        waiting_ = code;
    }
    bool isWaiting() const { return waiting_ != WAITING_NOTHING; }
    // True when a reply with this session is the awaited one.
    bool awaits(int session) const { return waiting_ != WAITING_NOTHING && session_ == session; }

private:
    int session_ = 0;
    int waiting_ = WAITING_NOTHING;
};
