/*
 * Runs the lobby on the package's own files, strings and configuration, inside singletons that
 * outlive a test. SetUp points the file system at the package, loads the texts and the
 * configuration and only then initialises the hall, which uses them. TearDown puts the shared
 * state back to neutral values, so that the next test does not inherit flags, art or pointers.
 * Tests change settings with configure() and open the lobby with enter().
 */
#include "testing/lobby/LobbyPackage.h"

#include <fstream>
#include <sstream>

#include <json/json.h>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/IArea.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomScene.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"

namespace testing_support {

namespace {

// The application's content scale: the art is drawn for the 854 x 480 screen.
constexpr float kContentScale = 480.0f / 720.0f;

// A file that cannot be opened gives an empty string, not an error.
std::string packageFile(const std::string& name) {
    std::ifstream in(std::string(HC_SOURCE_DIR) + "/res/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Called at both ends of a test, because art cached under other search paths or another scale
// would otherwise be found again by name.
void clearArt() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace

void LobbyPackageTest::SetUp() {
    InputStageTest::SetUp();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackageRoot(std::string(HC_SOURCE_DIR) + "/res");
    files->setSearchPaths({"mhall", "game"});
    files->setWritablePath(writable.path());
    engine::Director::getInstance()->setContentScaleFactor(kContentScale);
    clearArt();
    StringUtils::purgeStringUtils();
    ASSERT_TRUE(
        StringUtils::loadString((std::string(HC_SOURCE_DIR) + "/res/mhall/hall_strings.xml").c_str()));
    configure();
    hall = HallCore::sharedHallCore();
    // The shared hall keeps working with this test's game object, which is why TearDown calls
    // init() again with null.
    hall->init(&game, GameData::sharedGameData());
    hall->setCurrentScene(nullptr);
    resetHall();
}

// The lobby is a layer inside the scene that RoomScene::scene() returns, so it is looked up among
// the children once a frame has run. Null when the scene could not be made or holds no such layer.
RoomScene* LobbyPackageTest::enter() {
    engine::Scene* scene = RoomScene::scene(true);
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    engine::Director::getInstance()->replaceScene(scene);
    step(0);
    for (engine::Node* child : scene->getChildren())
        if (RoomScene* lobby = dynamic_cast<RoomScene*>(child)) return lobby;
    return nullptr;
}

void LobbyPackageTest::resetHall() {
    hall->setFlags(0);
    hall->setHallUpdateStatus(0);
    hall->setOfflineChosen(false);
    hall->setCurrentRoomById(0);
    // Areas arriving clear the rooms-loaded flag; their rooms are then asked for and never come.
    engine::Array* areas = engine::Array::create();
    areas->addObject(IArea::create(1));
    hall->onGetAreasSucceed(areas);
    // The area served only to clear the flag; the test begins without any.
    hall->setAreas(nullptr);
}

void LobbyPackageTest::TearDown() {
    // The lobby's web requests run on the HTTP client's thread: it ends here, not during the
    // process's exit.
    engine::HttpClient::destroyInstance();
    // Comes after the HTTP client has gone and before the hall, texts and art that the scenes use
    // are cleared.
    engine::Director::getInstance()->reset();
    hall->setAreas(nullptr);
    hall->setFlags(0);
    hall->setCurrentScene(nullptr);
    hall->init(nullptr, GameData::sharedGameData());
    GameData::sharedGameData()->getConfig().loadConfigureText("{}");
    StringUtils::purgeStringUtils();
    clearArt();
    engine::Director::getInstance()->setContentScaleFactor(1.0f);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    // The base fixture goes last, mirroring SetUp, where it came first.
    InputStageTest::TearDown();
}

// Starts from the packaged file each time, so overrides of an earlier call are not carried over. A
// key replaces the packaged value whole: {"offline": {"support": 0}} leaves "offline" with that
// one entry. Only "utils" is merged entry by entry, so its other packaged entries stay.
void LobbyPackageTest::configure(const std::string& overrides) {
    Json::Value root;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(packageFile("mconfig.json"), root));
    if (!overrides.empty()) {
        Json::Value more;
        ASSERT_TRUE(reader.parse(overrides, more)) << overrides;
        for (const std::string& key : more.getMemberNames()) {
            if (key == "utils") {
                for (const std::string& u : more[key].getMemberNames())
                    root["mconfig"]["utils"][u] = more[key][u];
            } else {
                root["mconfig"][key] = more[key];
            }
        }
    }
    // The merged tree is turned back into text so that it passes through the same parser as a real
    // configuration.
    ASSERT_TRUE(config().loadConfigureText(Json::FastWriter().write(root)));
}

GameConfig& LobbyPackageTest::config() {
    return GameData::sharedGameData()->getConfig();
}

std::string LobbyPackageTest::text(const char* key) {
    return StringUtils::getStringById(key);
}

}  // namespace testing_support
