// libFuzzer target: random and truncated game-server messages into the regional game's dispatcher
// (CGameNotifyEx over the mahjong and generic ones) with the game's application object, every
// waiting code (the game's 31-33 among them), awaited or other sessions, the resync flag and a
// running hand, so that every handler reads records of any length up to the game's largest. The
// scene is the recording one; requests the handlers send go to the game's request layer without a
// connection.
//
// Input: a series of messages, each
//   byte 0: message type (bit 0: reply), resync (bit 1), hand running (bit 2), look-on (bit 3),
//           the reply's session is the awaited one (bit 4)
//   byte 1: index into the known ids (any index past them: the raw 32-bit id)
//   byte 2: the waiting code before the message (modulo 34)
//   bytes 3-4: data length, little-endian
//   bytes 5-8: the raw id
//   then the data (cut to what remains).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/CGameApp.h"
#include "game/CGameNotifyEx.h"
#include "game/CGameRequest.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/director/Director.h"
#include "testing/fuzz/FuzzSupport.h"
#include "testing/lqdz/LqdzTestbed.h"

namespace {

const int32_t kIds[] = {10,       10100,    229450,   201160, 211028, 211040, 211080, 211240,
                        211300,   211700,   210200,   210210, 210220, 221170, 222170, 229160,
                        229180,   229195,   229197,   229199, 229500, 229800, 229810, 19840343,
                        19840344, 19840345, 19840346, 210050, 229101};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];
constexpr int kAwaited = 77;

struct Table {
    testing_support::TableHall hall;
    CGameApp app{hall.data.get()};
    testing_support::LqdzRecordingScene scene{&app};
    CGameNotifyEx notify{&scene, &app};
    CGameRequest connect{nullptr, &app};
    Table() {
        scene.setGameConnect(&connect);
        hall.addPlayer(6001, 1, "other");
    }
    ~Table() { scene.setGameConnect(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    engine::Director::getInstance();
    {
        Table t;
        fuzz_support::Reader in(data, size);
        while (!in.done()) {
            const uint8_t flags = in.byte();
            const uint8_t index = in.byte();
            const uint8_t code = in.byte();
            const uint16_t len = in.u16();
            const int32_t raw = in.i32();
            const std::string body = in.bytes(len);

            REQUEST r;
            std::memset(&r, 0, sizeof r);
            r.nMsgType = (flags & 1) ? kMCMsgTypeReply : 1;
            r.nRequestID = index < kIdCount ? kIds[index] : raw;
            r.nDataLen = static_cast<int32_t>(body.size());
            if (!body.empty()) {
                // An allocation of exactly the received bytes, so that any read past them is caught.
                r.pData = new unsigned char[body.size()];
                std::memcpy(r.pData, body.data(), body.size());
            }
            t.scene.resync = (flags & 2) != 0;
            if (flags & 4)
                t.app.GameRun();
            else
                t.app.GameStop();
            t.app.SetLookOn((flags & 8) ? 1 : 0);
            t.app.GetResponse()->set(kAwaited, code % 34);
            _tagCONTEXT_HEAD head;
            std::memset(&head, 0, sizeof head);
            head.lSession = (flags & 16) ? kAwaited : kAwaited + 1;
            t.notify.onDataReceived(nullptr, &head, &r);
            EkrClearRequest(&r);
            t.scene.calls.clear();
        }
    }
    engine::AutoreleasePool::instance().clear();
    return 0;
}
