#include "testing/standins/HallTestbed.h"

#include <cstdio>
#include <cstring>

#include "hall/core/CoreImpl.h"
#include "hall/core/StringUtils.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/hall/HallTestKeys.h"
#include "testing/hall/ServerListTool.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"

namespace testing_support {

namespace {

// Texts of the rule keys (the package table is checked elsewhere); each text names its key.
const char* const kStrings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
    "<string name=\"HLS_NAMELEN_EMPTY\">HLS_NAMELEN_EMPTY</string>\n"
    "<string name=\"HLS_CHECK_USERNAME\">HLS_CHECK_USERNAME</string>\n"
    "<string name=\"HLS_NAMELEN_LIMIT\">HLS_NAMELEN_LIMIT %d-%d</string>\n"
    "<string name=\"HLS_PASSWORDLEN_LIMIT\">HLS_PASSWORDLEN_LIMIT %d-%d</string>\n"
    "<string name=\"HLS_UNDERLINE_LIMIT\">HLS_UNDERLINE_LIMIT</string>\n"
    "<string name=\"HLS_PWD_SAME_USERNAME\">HLS_PWD_SAME_USERNAME</string>\n"
    "<string name=\"HLS_PWD_IN_USERNAME\">HLS_PWD_IN_USERNAME</string>\n"
    "<string name=\"HLS_GUESSED_PASSWORD\">HLS_GUESSED_PASSWORD</string>\n"
    "<string name=\"HLS_VERSION_UPDATING\">HLS_VERSION_UPDATING</string>\n"
    "<string name=\"HLS_ROOMSCORE_NOTENOUGH2\">HLS_ROOMSCORE_NOTENOUGH2</string>\n"
    "<string name=\"HLS_CHINESE_MASK1\">\xe7\xae\xa1\xe7\x90\x86\xe5\x91\x98</string>\n"
    "<string name=\"HLS_CHINESE_MASK2\">\xe5\xae\xa2\xe6\x9c\x8d</string>\n"
    "</resources>\n";

}  // namespace

HallTestbed::HallTestbed(const std::string& py, const std::string& src)
    : python(py), sourceDir(src), hall(hallTestTransportKey()), room(hallTestTransportKey()) {
    engine::Settings& s = engine::Settings::instance();
    s.set("transport_key", hexOf(hallTestTransportKey()));
    s.set("serverlist_key", kHallTestListKey);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackageRoot(sourceDir + "/res");
    files->setWritablePath(dir.path());
    // The table's first value for a key wins, so the test texts stand in a "hall_strings.xml" of their
    // own, ahead of the package's entries, in a folder searched before the package's.
    std::string packageTable;
    // Only the package folder is searched at this point, so the read below gets the package's
    // table and not a test copy.
    files->setSearchPaths({"mhall"});
    files->getFileData("hall_strings.xml", packageTable);
    const size_t open = packageTable.find("<resources>");
    const size_t close = packageTable.rfind("</resources>");
    std::string table(kStrings);
    // If either tag is missing, the test texts stand alone; otherwise the package's entries go in
    // just before the closing tag, behind them.
    if (open != std::string::npos && close != std::string::npos && close > open) {
        const size_t from = open + std::strlen("<resources>");
        table.insert(table.rfind("</resources>"), packageTable.substr(from, close - from));
    }
    dir.write("strings/hall_strings.xml", table);
    files->setSearchPaths({dir.path() + "strings", "mhall"});
    StringUtils::purgeStringUtils();

    config.loadConfigureText(R"({"mconfig": {"appversioninfo": {"gameid": 364, "appname": "mjhall",
                                 "hallversion": "3.2.17", "gameversion": "1.0.4"}}})");
    hall.gameId = room.gameId = kGameId;
    hall.agentGroup = kAgentGroup;
    hall.hardId = delegate.hardId;
    core = CoreImpl::create();
    core->retain();
    core->init(&delegate, &config);
}

HallTestbed::~HallTestbed() {
    core->destroyClients();
    core->release();
    pump([] { return MCClientImpl::liveInstances() == 0; }, 3000);
    hall.stop();
    room.stop();
    StringUtils::purgeStringUtils();
}

bool HallTestbed::writeHallList(int listedPort, const std::string& host) {
    ServerListTool tool(python, sourceDir);
    return tool.write(dir.file("GameHall.hsl"), kHallTestListKey,
                      {ListServer{host, listedPort, kAgentGroup}});
}

bool HallTestbed::startHall(uint16_t port) {
    if (!hall.start(port)) return false;
    return writeHallList(static_cast<int>(hall.port()) - 1000);
}

// Nothing is written to the hall's areas here; a test that wants the room listed adds it there
// itself.
bool HallTestbed::startRoom(uint16_t port) {
    return room.start(port);
}

bool HallTestbed::connectHall() {
    core->createHallClient();
    // The whole record is counted, so an earlier success also satisfies this; clear delegate.calls
    // before waiting for a new connection.
    return pump([this] { return delegate.count("onCheckVersionSucceed") > 0; });
}

bool HallTestbed::pump(const std::function<bool()>& pred, int wallMs) {
    return pumpUntil(pred, wallMs);
}

}  // namespace testing_support
