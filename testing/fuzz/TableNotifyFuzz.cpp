// libFuzzer target: random and truncated game-server messages into the table's dispatcher, with
// every waiting code, awaited or other sessions, the resync flag and a running hand, so that every
// handler of CGameNotify and CMJGameNotify reads records of any length. The scene is the recording
// test scene; requests the handlers send go to a request layer without a connection.
//
// Input: a series of messages, each
//   byte 0: message type (bit 0: reply), resync (bit 1), hand running (bit 2), look-on (bit 3),
//           the reply's session is the awaited one (bit 4)
//   byte 1: index into the known ids (any index past them: the raw 32-bit id from bytes 4-7)
//   byte 2: the waiting code before the message
//   byte 3: data length (0-255; cut to what remains)
//   bytes 4-7: the raw id
//   then the data.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "hall/core/StringUtils.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/director/Director.h"
#include "testing/fuzz/FuzzSupport.h"
#include "testing/table/TableTestbed.h"

namespace {

const int32_t kIds[] = {
    10,     10100,  60031,  60086,  201200, 201210, 210050, 210060, 210070, 210078, 210085, 210086, 210200,
    210210, 210220, 210530, 210541, 210542, 211000, 211010, 211011, 211020, 211025, 211028, 211030, 211110,
    211130, 211132, 211134, 211136, 211137, 211138, 211150, 211170, 211199, 211200, 211201, 211202, 211203,
    211204, 211205, 211206, 211210, 211220, 211230, 211240, 211241, 211242, 211243, 211300, 211410, 211430,
    211440, 211600, 211700, 211800, 212000, 212001, 212002, 212003, 212004, 212005, 214100, 214101, 214102,
    214103, 201160, 221170, 229101, 229160, 229165, 229170, 229175, 229180, 229185, 229190, 229195, 229197,
    229199, 229210, 229450, 229500, 229550, 229570, 229580, 2,      3,      4};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];
constexpr int kAwaited = 77;

struct Table {
    testing_support::TableHall hall;
    testing_support::TestGameApp app{hall.data.get()};
    testing_support::RecordingTableScene scene{&app};
    testing_support::TestGameNotify notify{&scene, &app};
    testing_support::TestGameConnect connect{nullptr, &app};
    Table() {
        scene.setGameConnect(&connect);
        hall.addPlayer(6001, 1, "other");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    engine::Director::getInstance();
    {
        Table t;
        size_t at = 0;
        while (at + 8 <= size) {
            const uint8_t flags = data[at];
            const uint8_t index = data[at + 1];
            const uint8_t code = data[at + 2];
            size_t len = data[at + 3];
            int32_t raw;
            std::memcpy(&raw, data + at + 4, 4);
            at += 8;
            if (len > size - at) len = size - at;

            REQUEST r;
            std::memset(&r, 0, sizeof r);
            r.nMsgType = (flags & 1) ? kMCMsgTypeReply : 1;
            r.nRequestID = index < kIdCount ? kIds[index] : raw;
            if (index == kIdCount) {  // a connection event of the client itself
                r.nMsgType = kMCMsgTypeEvent;
                r.nReserved = kMCConnectionEventMark;
                r.nRequestID = 2 + (raw & 3) % 3;
            }
            r.nDataLen = static_cast<int32_t>(len);
            if (len) {
                // An allocation of exactly the received bytes, so that any read past them is caught.
                r.pData = new unsigned char[len];
                std::memcpy(r.pData, data + at, len);
            }
            at += len;
            t.scene.resync = (flags & 2) != 0;
            if (flags & 4)
                t.app.GameRun();
            else
                t.app.GameStop();
            t.app.SetLookOn((flags & 8) ? 1 : 0);
            t.app.GetResponse()->set(kAwaited, code % 31);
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
