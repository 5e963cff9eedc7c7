// Hall and room records through the core's receive path, with the real hall controller (HallCore)
// as the core's delegate. Both connections are real loopback connections to a wire server that
// reads and never answers, so that requests can be pending when records arrive.
//
// Input: commands until it ends. Command byte % 3: 0 a record on the hall connection, 1 one on the
// room connection (then: a byte whose bit 0 makes it a reply and bit 1 gives it the pending session,
// the code as four bytes, a 16-bit length and the record); 2 a request (a byte picking it).

#include <openssl/crypto.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallProtocol.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ICore.h"
#include "hall/core/ServerLists.h"
#include "hall/core/StringUtils.h"
#include "network/client/MCRequest.h"
#include "platform/engine/base/Settings.h"
#include "testing/fuzz/FuzzSupport.h"
#include "testing/hallctl/HallRecorders.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireServer.h"

namespace {

struct Bed {
    std::unique_ptr<testing_support::WireServer> server;
    std::unique_ptr<ICore> core;
    HallCore* hall = nullptr;
    std::unique_ptr<GameData> data;
    GameConfig config;
    testing_support::RecordingHallScene scene;
    testing_support::RecordingGameDelegate game;

    CoreImpl* impl() const { return core->impl(); }

    // Each connection up, its connection event delivered (the hall's sends the version check).
    bool connect() {
        CoreImpl* c = impl();
        for (int room = 0; room < 2; ++room) {
            if (room ? c->hasRoomClient() : c->hasHallClient()) continue;
            const int before = server->acceptedCount();
            if (room)
                c->connectRoom("127.0.0.1", server->portText().c_str());
            else
                c->createHallClient();
            if (!testing_support::pumpUntil([&] { return server->acceptedCount() > before; }, 2000))
                return false;
            testing_support::pumpUntil([] { return false; }, 30);
        }
        return true;
    }
};

Bed* bed() {
    static Bed* b = [] {
        fuzz_support::setUp();
        // The wire server's thread may be deciphering a request while the process exits: OpenSSL
        // must not tear itself down under it, and the server stops first.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        std::atexit([] { bed()->server->stop(); });
        Bed* n = new Bed();
        testing_support::writeEchoStringTable(fuzz_support::folder() + "echo_strings.xml");
        StringUtils::loadString((fuzz_support::folder() + "echo_strings.xml").c_str());
        const std::vector<uint8_t> key = engine::Settings::instance().getBytes("transport_key");
        n->server.reset(new testing_support::WireServer(std::string(key.begin(), key.end())));
        if (!n->server->start()) std::abort();
        _tagSERVER s = {};
        std::snprintf(s.host, sizeof(s.host), "127.0.0.1");
        s.port = n->server->port() - 1000;  // the client adds 1000 to a listed port
        if (!ServerLists::saveHallSvr(1, &s)) std::abort();
        n->core.reset(new ICore(CoreImpl::create()));
        n->hall = HallCore::create(n->core.get());
        n->hall->retain();
        n->data.reset(new GameData(n->core.get(), n->hall));
        n->hall->init(&n->game, n->data.get());
        n->hall->setCurrentScene(&n->scene);
        n->core->init(n->hall, &n->config);
        return n;
    }();
    return b;
}

void request(CoreImpl* c, uint8_t pick) {
    switch (pick % 14) {
        case 0:
            c->checkVersion();
            break;
        case 1:
            c->login("fuzzer", "pw123456");
            break;
        case 2:
            c->fetchAreas();
            break;
        case 3:
            c->fetchRooms(1);
            break;
        case 4:
            c->querySafeDeposit(1);
            break;
        case 5:
            c->querySalaryDeposit(1);
            break;
        case 6:
            c->queryBackDeposit(1);
            break;
        case 7:
            c->enterRoom(1, 1, 1);
            break;
        case 8:
            c->askEnterGame(1);
            break;
        case 9:
            c->getRndKey();
            break;
        case 10:
            c->signUp("fuzzer", "pw123456", 1, 0, 0);
            break;
        case 11:
            c->queryMember(1);
            break;
        case 12:
            c->getFinished(1, 1);
            break;
        default:
            c->getLevel();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bed* b = bed();
    if (!b->connect()) return 0;
    CoreImpl* c = b->impl();
    fuzz_support::Reader in(data, size);
    for (int commands = 0; !in.done() && commands < 64; ++commands) {
        const uint8_t op = in.byte() % 3;
        if (op == 2) {
            request(c, in.byte());
            continue;
        }
        const uint8_t flags = in.byte();
        const int32_t code = in.i32();
        std::string record = in.bytes(in.u16() % 4097);
        mc::MCClient* client = op == 0 ? c->hallClient() : c->roomClient();
        REQUEST r = {};
        r.nMsgType = (flags & 1) ? 2 : 1;
        r.nRequestID = code;
        // A copy of its own, so that reads past the record's end are seen.
        std::unique_ptr<unsigned char[]> bytes(record.empty() ? nullptr : new unsigned char[record.size()]);
        if (bytes) std::copy(record.begin(), record.end(), bytes.get());
        r.pData = bytes.get();
        r.nDataLen = static_cast<int32_t>(record.size());
        _tagCONTEXT_HEAD head = {};
        if (flags & 2) head.lSession = op == 0 ? c->pendingHallSession() : c->pendingRoomSession();
        c->onDataReceived(client, &head, &r);
    }
    testing_support::stepFrame(0.0f);
    b->scene.clear();
    return 0;
}
