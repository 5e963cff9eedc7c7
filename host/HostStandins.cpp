/*
 * Starts local servers in the client's own process for the services the client would reach over
 * the network, and points the client at them through settings and the saved hall server list.
 * start() brings up the room and the game first, then the web services and the payment, and the
 * hall last, because the hall must already hold the areas, accounts and download servers it hands
 * out. The objects refer to one another by plain pointers and references, so stop() takes them
 * down in an order of its own. Accounts are kept in a text file between runs: read before the hall
 * starts and written back before it stops.
 */
#include "host/HostStandins.h"

#include "host/HostPayStandins.h"
#include "host/HostWebStandins.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "hall/services/CUpdateLayer.h"
#include "hall/ui/JniUtils.h"
#include "host/HostSession.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/game/DealerSeating.h"
#include "testing/services/CheckInStandin.h"
#include "testing/services/FeedbackStandin.h"
#include "testing/services/LobbyServicesStandin.h"
#include "testing/standins/HallStandin.h"
#include "testing/update/UpdateStandin.h"

namespace {

constexpr int kPortOffset = 1000;  // the client connects to a listed port plus this
constexpr int kAgentGroup = 6;

// Two digits make a byte: "4a6f" gives "Jo". Empty text and an odd length are refused with out
// untouched; a bad pair further on returns false with the bytes before it already in out, so the
// caller must not use out then.
bool fromHex(const std::string& hex, std::string& out) {
    if (hex.empty() || hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (*end) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}

// The first port of the range the system hands out by itself (to listeners on port 0 and to the local
// end of outgoing connections).
int firstSystemPort() {
    // If the file cannot be read, or its lower bound leaves no port from 20001 up, the usual 32768
    // is taken. The span that start() computes is therefore at least 1, and its remainder never
    // divides by zero.
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    if (!(range >> low) || low <= 20001) low = 32768;
    return low;
}

std::string toHex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    // Read as unsigned, because a GBK byte above 127 would be negative as a signed char and index
    // before the digits.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// One account a line: user id, then the GBK name, the password and the unique id in hex (a field
// that is empty is written as "-").
std::string accountsFile() {
    return engine::FileUtils::getInstance()->getWritablePath() + "standin_accounts.txt";
}

// The file is split at spaces, so an empty field would vanish and shift the ones after it. "-"
// holds the place and cannot be mistaken for hex.
std::string hexField(const std::string& s) {
    return s.empty() ? std::string("-") : toHex(s);
}

// The reverse of hexField(). The dash is handled here because fromHex() refuses empty text.
bool fieldOf(const std::string& hex, std::string& out) {
    if (hex == "-") {
        out.clear();
        return true;
    }
    return fromHex(hex, out);
}

}  // namespace

HostStandins::HostStandins() = default;

HostStandins::~HostStandins() {
    stop();
}

// Returns false at the first thing that fails and leaves whatever is already running to stop().
// The same transport key goes to the hall, the room, the game and the fault, as they all speak to
// one client.
bool HostStandins::start() {
    std::string key;
    if (!fromHex(engine::Settings::instance().getString("transport_key"), key)) {
        std::fprintf(stderr, "mjhall-host: stand-ins need the transport_key setting\n");
        return false;
    }
    // The client reads the same configuration in this process and logs what it finds; the stand-ins
    // read it quietly, so each of those lines appears once.
    GameConfig config;
    const engine::LogLevel level = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Warn);
    config.loadConfigure();
    engine::setLogLevel(level);
    hall_.reset(new testing_support::HallStandin(key));
    room_.reset(new testing_support::RoomStandin(key));
    hall_->gameId = room_->gameId = config.getGameId();
    hall_->agentGroup = kAgentGroup;
    // The room must be listening before the areas are filled in, since its port goes into them.
    if (!room_->start()) {
        std::fprintf(stderr, "mjhall-host: the room stand-in cannot start\n");
        return false;
    }
    testing_support::StandinArea area;
    area.areaId = 1;
    area.name = "Local";
    for (int i = 1; i <= 2; ++i) {
        testing_support::StandinRoom room;
        room.roomId = 100 + i;
        room.layOrder = i;
        // The client adds the offset again: a room listening on 40123 is listed as 39123. Both
        // rooms, 101 and 102, lead to the same listener.
        room.port = static_cast<int>(room_->port()) - kPortOffset;
        room.name = "Room " + std::to_string(i);
        area.rooms.push_back(room);
    }
    std::string why;
    testing_support::DealerTableOptions table = testing_support::pacedTable();
    // Zero or less keeps the pace that pacedTable() has set.
    if (botMoveMs_ > 0) table.botMoveMs = botMoveMs_;
    // The callbacks keep a plain pointer and run on the game's thread, so the session must live
    // until the game has been stopped.
    if (HostSession* session = session_) {
        table.watchEvent = [session](const testing_support::DealerEvent& e) { session->noteDealerEvent(e); };
        table.watchResult = [session](const testing_support::game::GameWin& w) {
            session->noteDealerResult(w);
        };
    }
    if (hasFault_ && faultKind_ == HostHallFault::Kind::GameDrop) {
        // The game server that goes away comes back on its port: below the system's own range, so
        // that no other socket of this machine is given that port while it is away. The client
        // connects to a listed game port plus 20000.
        const int first = 20001, last = firstSystemPort() - 1;
        const int span = last - first + 1;
        // The process id spreads the starting points, so that two hosts on one machine seldom try
        // the same port first. With a system range from 32768 the span is 12767; process 5000
        // tries 25001, then 25098, and so on in steps of 97, wrapping at the end of the span, for
        // up to 64 ports.
        const int start = static_cast<int>(::getpid() % static_cast<unsigned>(span));
        for (int i = 0; i < 64 && !game_; ++i) {
            const auto port = static_cast<uint16_t>(first + (start + i * 97) % span);
            game_ = testing_support::startDealerGame(key, *room_, area.rooms, port, table, &why);
        }
    } else {
        // Port 0 lets the system choose a free one.
        game_ = testing_support::startDealerGame(key, *room_, area.rooms, 0, table, &why);
    }
    if (!game_) {
        std::fprintf(stderr, "mjhall-host: %s\n", why.c_str());
        return false;
    }
    hall_->areas = {area};
    if (offerUpdate_ && !startUpdate(config)) return false;
    // A seven-day check-in period whose third day is today.
    checkIn_.reset(new testing_support::CheckInStandin(config.getCheckInActId()));
    std::vector<testing_support::CheckInDay> days;
    for (int i = 0; i < 7; ++i)
        days.push_back({i + 1, 500 * (i + 1), i == 6 ? 6 : 1, "day" + std::to_string(i + 1)});
    checkIn_->setDays(days);
    // Counted from zero, so 2 is the third day.
    checkIn_->setToday(2);
    engine::Settings::instance().set("checkin_service_base_url", checkIn_->baseUrl());
    // The lobby's services answer behind the activity host's https address (every path that is not an
    // activity page).
    startLobbyServices(config);
    web_.reset(new HostWebStandins());
    // The handler holds this pointer, so the web servers have to go before the lobby services;
    // stop() resets them in that order.
    testing_support::LobbyServicesStandin* lobby = lobbyServices_.get();
    if (!web_->start(config, [lobby](const testing_support::HttpTestRequest& r) { return lobby->serve(r); }))
        return false;
    pay_.reset(new HostPayStandins());
    if (!pay_->start(config, *hall_)) return false;
    // The list is filled directly, without configure(), which is why it is done before the hall is
    // started.
    loadAccounts();
    uint16_t hallPort = 0;
    // With a fault, the client is given the fault's port instead of the hall's, and starting is
    // left to begin(). Without one, the hall is started here and listed itself.
    if (hasFault_) {
        fault_.reset(new HostHallFault(faultKind_, *hall_, key, faultSeconds_));
        fault_->setGame(game_.get());
        if (!fault_->begin()) {
            std::fprintf(stderr, "mjhall-host: the hall's fault cannot start\n");
            return false;
        }
        hallPort = fault_->port();
    } else {
        if (!hall_->start()) {
            std::fprintf(stderr, "mjhall-host: the hall stand-in cannot start\n");
            return false;
        }
        hallPort = hall_->port();
    }
    const int listed = static_cast<int>(hallPort) - kPortOffset;
    _tagSERVER server;
    // Cleared as a whole, so that the bytes behind the short host name and any fields not set
    // below are zero when the record is saved.
    std::memset(&server, 0, sizeof server);
    std::strcpy(server.host, "127.0.0.1");
    server.port = listed;
    server.agentGroup = kAgentGroup;
    if (!ServerLists::saveHallSvr(1, &server)) {
        std::fprintf(stderr, "mjhall-host: cannot write the hall server list (serverlist_key set?)\n");
        return false;
    }
    std::printf("mjhall-host: stand-ins on 127.0.0.1: hall %u, room %u, game %u\n", hallPort, room_->port(),
                game_->port());
    return true;
}

// Must run before the web servers are started, because their handler is given the object made
// here. The hall must exist too, as the silver callback points to it.
void HostStandins::startLobbyServices(GameConfig& config) {
    engine::Settings& settings = engine::Settings::instance();
    lobbyServices_.reset(new testing_support::LobbyServicesStandin(settings.getString("activity_sign_key"),
                                                                   settings.getString("binding_sign_key")));
    testing_support::LobbyServicesStandin::Expected expected;
    expected.welfareActId = config.getWelfareActId();
    expected.appName = config.getAppName();
    expected.appClientId = config.getAppClientId();
    lobbyServices_->expect(expected);
    // A player with little silver qualifies for the relief; what the service sends arrives in the purse.
    testing_support::LobbyServicesStandin::Welfare welfare;
    welfare.lowerLimit = 5000;
    welfare.upperLimit = 3000;
    lobbyServices_->setWelfare(welfare);
    if (announcement_)
        lobbyServices_->setAnnouncement(1, "恭喜本地玩家获得话费50元！");
    else
        lobbyServices_->setAnnouncement(0, "");
    testing_support::HallStandin* hall = hall_.get();
    // The deposit is changed inside configure(), the same way saveAccounts() reads the hall's
    // accounts, because the request arrives while the hall is running.
    lobbyServices_->onSilverSent(
        [hall](int, int amount) { hall->configure([hall, amount] { hall->deposit += amount; }); });
    settings.set("account_service_url", lobbyServices_->accountUrl());
}

// Not part of start(), so the host calls it by itself. The device values are read once, here, and
// the service compares the client's values with those. The buffers are zeroed so that one left
// unfilled is an empty string.
void HostStandins::startFeedback() {
    engine::Settings& settings = engine::Settings::instance();
    // The feedback service checks the device values the client sends, as the Java side answers them.
    char imei[256] = {0}, system[256] = {0}, hard[256] = {0};
    JniUtils_getImei(imei);
    JniUtils_getSystemId(system);
    GameData::sharedGameData()->getHardId(hard);
    feedback_.reset(
        new testing_support::FeedbackStandin(settings.getString("feedback_sign_key"), imei, system, hard));
    settings.set("feedback_service_base_url", feedback_->baseUrl());
}

// Prepares a whole update: the package, the list with its hash, the version answer and the
// download server the hall names. It has to come before the hall starts, since it writes to the
// hall's downloadServers directly.
bool HostStandins::startUpdate(const GameConfig& config) {
    update_.reset(new testing_support::UpdateStandin());
    if (update_->port() == 0) {
        std::fprintf(stderr, "mjhall-host: the update stand-in cannot start\n");
        return false;
    }
    const std::string app = const_cast<GameConfig&>(config).getAppName();
    // The download path writes the version with underscores, while the version answer below says
    // "9.9.9". The two have to be changed together.
    const std::string version = "9_9_9";
    // A package of 6 MiB, throttled, so that the progress can be watched.
    std::string package(6 << 20, '\0');
    // A xorshift generator with a fixed seed: the package is the same in every run, and so is its
    // hash. The seed must not be zero, because the shifts and xors would then yield zeros for
    // ever.
    uint32_t x = 2463534242u;
    for (char& c : package) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    // The list's hash by OpenSSL, not by the client's own MD5.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(package.data(), package.size(), digest, &digestLength, EVP_md5(), nullptr);
    // Two digits a byte and the final zero. snprintf() writes its own zero after each pair, which
    // the next pair overwrites; the 16 bytes of MD5 give 32 digits.
    char hex[2 * EVP_MAX_MD_SIZE + 1] = {0};
    for (unsigned int i = 0; i < digestLength; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    const std::string full = "/apkdl/" + app + "/" + version + "/full/";
    update_->setFile(full + app + ".apk", package);
    const int recommender = JniUtils_getRecommenderID();
    // The list is a JSON object from the package's name to its hash. Its file name carries the
    // recommender id: for app "x" and id 7 it is "x_7.txt", next to "x.apk".
    update_->setFile(full + app + "_" + std::to_string(recommender) + ".txt",
                     "{\"" + app + ".apk\":\"" + std::string(hex) + "\"}");
    testing_support::UpdateStandin::Options o;
    // 6 MiB in pieces of 64 KiB are 96 pieces; at 40 ms each the download takes about 3.8 seconds.
    o.chunkBytes = 64 * 1024;
    o.chunkMs = 40;
    update_->setOptions(o);
    // In a raw string the \r\n stays as backslash and letter, which is the escape JSON needs; real
    // line breaks inside a JSON string would be invalid.
    update_->setVersionReply(
        R"({"State":3,"PackageSource":2,"UpdateWay":2,"Version":"9.9.9",)"
        R"("Description":"Desktop stand-in update\r\nOne official package, MD5 checked"})");
    engine::Settings::instance().set("version_service_url",
                                     "http://127.0.0.1:" + std::to_string(update_->port()));
    testing_support::StandinServer download;
    download.host = "127.0.0.1";
    download.port = update_->port();
    download.group = kAgentGroup;
    hall_->downloadServers = {download};
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath() + "update/";
    UpdatePlatform& p = CUpdateLayer::platform();
    // The client's update layer works through these hooks. The folder is captured by copy, because
    // the hook is called long after this function has returned.
    p.destinationFolder = [folder] { return folder; };
    p.copyOldPackage = [](const std::string&) { return false; };  // no installed package on the desktop
    p.rename = [](const std::string& from, const std::string& to) {
        return std::rename(from.c_str(), to.c_str()) == 0;
    };
    // Nothing is installed: the path is printed and success reported, so the client's flow runs to
    // its end.
    p.install = [](const std::string& path) {
        std::printf("mjhall-host: installing %s (its MD5 matched the list)\n", path.c_str());
        return true;
    };
    p.freeStorageMiB = [] { return 1e6f; };
    std::printf("mjhall-host: update stand-in on 127.0.0.1:%d offers version %s\n", update_->port(),
                version.c_str());
    return true;
}

// A missing file simply yields no lines, and a line with too few fields or broken hex is skipped
// without stopping the rest. The hall is told the highest id found, or 5000 if none is higher: ids
// 5001 and 5007 give 5007.
void HostStandins::loadAccounts() {
    std::ifstream in(accountsFile());
    std::string line;
    int last = 5000;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        testing_support::StandinAccount a;
        std::string name, password, unique;
        if (!(fields >> a.userId >> name >> password >> unique)) continue;
        if (!fieldOf(name, a.gbName) || !fieldOf(password, a.password) || !fieldOf(unique, a.uniqueId))
            continue;
        hall_->accounts.push_back(a);
        if (a.userId > last) last = a.userId;
    }
    hall_->setLastUserId(last);
}

void HostStandins::saveAccounts() {
    std::vector<testing_support::StandinAccount> accounts;
    // The list is copied inside configure() and written afterwards, so the hall is not held up by
    // the disk. Accounts marked as generated are left out of the file.
    hall_->configure([&] { accounts = hall_->accounts; });
    std::ofstream out(accountsFile(), std::ios::trunc);
    for (const testing_support::StandinAccount& a : accounts)
        if (!a.generated)
            out << a.userId << ' ' << hexField(a.gbName) << ' ' << hexField(a.password) << ' '
                << hexField(a.uniqueId) << '\n';
}

// The pointers are tested because the host may have run without start(), or start() may have
// returned early.
void HostStandins::afterLaunch() {
    if (web_) web_->pointHelpLinks();
    if (pay_) HostPayStandins::registerDesktopPlugins();
}

// Also has to work after a start() that failed halfway, hence the tests for null.
void HostStandins::stop() {
    fault_.reset();  // its thread may start the hall again
    pay_.reset();    // it pays into the hall
    // Saving replaces the whole file. If start() failed before loadAccounts(), the list is empty
    // and saving it would wipe the stored accounts, so a hall without a port is not saved.
    if (hall_ && hall_->port() != 0) saveAccounts();
    if (hall_) hall_->stop();
    if (room_) room_->stop();
    if (game_) game_->stop();
    update_.reset();
    checkIn_.reset();
    web_.reset();
    lobbyServices_.reset();
    feedback_.reset();
}
