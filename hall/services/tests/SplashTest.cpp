/*
 * Tests the start-up splash against a loopback server that serves a JSON description and its
 * pictures. Starting a splash reads the stored description and asks for a new one; a changed id
 * replaces the record, and the picture is then fetched and checked against the MD5 in the
 * description. Description and pictures are stored under the writable path, so files planted there
 * beforehand play the part of an earlier run. Each reply may start another request, which is why
 * many tests settle twice.
 */
#include "hall/services/Splash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/services/CacheNames.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "testing/StageTest.h"
#include "testing/TempDir.h"
#include "testing/http/HttpTestServer.h"

namespace {

using testing_support::HttpTestReply;
using testing_support::HttpTestRequest;
using testing_support::HttpTestServer;
using testing_support::TempDir;

std::string pictureBytes(const TempDir& dir, int w, int h) {
    // Four bytes per pixel, all of the same value. The picture passes through a file because the
    // encoder writes files, and an empty result means that a step failed.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 90);
    engine::Image image;
    if (!image.initWithRawData(rgba, w, h) || !image.saveToFile(dir.file("p.png"))) return "";
    return dir.read("p.png");
}

class SplashTest : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        savedWritable_ = engine::FileUtils::getInstance()->getWritablePath();
        // The folder starts without a "splash" subfolder, so storing the first picture has to
        // create it.
        engine::FileUtils::getInstance()->setWritablePath(data_.path());
        engine::Settings::instance().set("splash_base_url", server_.url("/"));
        // The app name becomes part of the description's address: with "lqdz" the request goes to
        // /static/splash/lqdz/splash.json, the target the server below answers.
        GameData::sharedGameData()->getConfig().loadConfigureText(
            R"({"mconfig":{"appversioninfo":{"appname":"lqdz"}}})");
        // The widths 4 and 6 tell later which picture is on the stage.
        first_ = pictureBytes(work_, 4, 3);
        second_ = pictureBytes(work_, 6, 2);
        ASSERT_FALSE(first_.empty());
        ASSERT_FALSE(second_.empty());
    }
    void TearDown() override {
        // Ends the requests before the settings and the path they depend on are put back.
        engine::HttpClient::destroyInstance();
        engine::Settings::instance().remove("splash_base_url");
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        StageTest::TearDown();
    }
    static void settle() {
        // Bounds the wait at ten seconds; a reply that does not come shows up in the expectations
        // that follow, not here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::HttpClient::getInstance()->pendingCount() > 0 &&
               std::chrono::steady_clock::now() < end) {
            step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        step(1.0f / 60.0f);
    }
    std::string description(int id, const std::string& name, const std::string& path,
                            const std::string& picture) {
        // The sign is the MD5 of the picture passed in, which need not be the one served at the
        // path. The window 1000 to 2000 and the delay of 3 seconds are fixed, and the tests count
        // on them.
        return R"({"id":)" + std::to_string(id) + R"(,"delay":3,"name":")" + name +
               R"(","startTime":1000,"endTime":2000,"link":")" + server_.url(path) + R"(","sign":")" +
               hallservices::md5Hex(picture) + "\"}";
    }
    void serve(const std::string& description) {
        // The handler reads the description while serving a request, so a change in the middle of
        // a test needs the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        description_ = description;
    }
    // Requests for pictures (everything but the description).
    size_t pictureRequests() const {
        size_t n = 0;
        for (const HttpTestRequest& r : server_.requests()) {
            if (r.target != "/static/splash/lqdz/splash.json") ++n;
        }
        return n;
    }
    // A started Splash, held for the test.
    Splash* start() {
        Splash* s = Splash::create();
        // create() leaves the object to the release pool, which would drop it during the stepped
        // frames. The extra reference is given back in the destructor, after TearDown().
        s->retain();
        held_.push_back(s);
        return s;
    }
    ~SplashTest() override {
        for (Splash* s : held_) s->release();
    }

    // Guards description_, which tests change while the server is running. The pictures are filled
    // once in SetUp(), before the first request.
    std::mutex mutex_;
    std::string description_;  // empty: 404
    std::string first_, second_;
    HttpTestServer server_{[this](const HttpTestRequest& r) {
        HttpTestReply reply;
        std::lock_guard<std::mutex> lock(mutex_);
        if (r.target == "/static/splash/lqdz/splash.json" && !description_.empty()) {
            reply.body = description_;
        } else if (r.target == "/first.png") {
            reply.body = first_;
        } else if (r.target == "/second.png") {
            reply.body = second_;
        } else {
            // Also the answer for the description itself while description_ is empty.
            reply.status = 404;
        }
        return reply;
    }};
    TempDir data_, work_;
    std::string savedWritable_;
    std::vector<Splash*> held_;
};

TEST_F(SplashTest, FirstStartDownloadsTheDescriptionAndACheckedPicture) {
    serve(description(7, "first.png", "/first.png", first_));
    Splash* splash = start();
    EXPECT_FALSE(splash->record().valid) << "nothing stored yet";
    settle();
    // The description's reply starts the picture request. The first settle may end just as that
    // request goes out, and the second one waits for it.
    settle();
    // The description is stored byte for byte as served.
    EXPECT_EQ(data_.read("splash.json"), description(7, "first.png", "/first.png", first_));
    EXPECT_EQ(data_.read("splash/first.png"), first_) << "the splash folder is created";
    EXPECT_EQ(splash->record().id, 7);
    EXPECT_EQ(splash->record().delay, 3);
    EXPECT_EQ(splash->getSplashImageAbsolutePath(), data_.path() + "splash/first.png");
    struct Case {
        long long now;
        bool available;
    } cases[] = {{999, false}, {1000, true}, {1500, true}, {2000, true}, {2001, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(splash->isAvaiable(c.now), c.available) << c.now;
    }
}

TEST_F(SplashTest, ShownFromTheCachedPictureThenRefreshed) {
    ASSERT_TRUE(data_.write("splash.json", description(7, "first.png", "/first.png", first_)));
    ASSERT_TRUE(data_.write("splash/first.png", first_));
    serve(description(8, "second.png", "/second.png", second_));
    Splash* splash = start();
    ASSERT_TRUE(splash->record().valid) << "the stored description is read at start";
    // No frame has run since the start, so only the stored description and picture can be behind
    // this. The time 1500 lies inside the window.
    engine::Sprite* shown = splash->showSplash(stage_, 1500);
    ASSERT_NE(shown, nullptr) << "the cached picture is shown before any reply";
    shown->retain();  // held to see it leave its parent
    EXPECT_EQ(shown->getParent(), stage_);
    EXPECT_EQ(shown->getContentSize().width, 4.0f);
    EXPECT_EQ(splash->showSplash(stage_, 2500), nullptr) << "not outside its time";
    // Two steps of one second stay below the delay of three.
    step(1.0f, 2);
    EXPECT_EQ(shown->getParent(), stage_) << "stays for its delay";

    settle();
    settle();
    // With the two seconds from before, this makes at least four, past the delay of three.
    step(1.0f, 2);
    EXPECT_EQ(shown->getParent(), nullptr) << "gone after three seconds";
    shown->release();
    EXPECT_EQ(splash->record().id, 8) << "a description with another id replaces the record";
    EXPECT_EQ(data_.read("splash/second.png"), second_);
    EXPECT_EQ(splash->getSplashImageAbsolutePath(), data_.path() + "splash/second.png");
    engine::Sprite* again = splash->showSplash(stage_, 1500);
    ASSERT_NE(again, nullptr);
    // Width 6 identifies the second picture, so the record and the file on disk were both
    // replaced.
    EXPECT_EQ(again->getContentSize().width, 6.0f);
}

TEST_F(SplashTest, TheSameIdKeepsTheRecordAndRestoresAMissingOrAlteredPicture) {
    // Deleted, then altered: the next description with the same id fetches from the held link.
    for (const char* damage : {"deleted", "altered"}) {
        // The first round plants no picture, which is the deleted case. The second starts from the
        // file the first round restored and overwrites it with one byte more, so its MD5 no longer
        // matches the sign.
        ASSERT_TRUE(data_.write("splash.json", description(7, "first.png", "/first.png", first_)));
        if (std::string(damage) == "altered") {
            ASSERT_TRUE(data_.write("splash/first.png", first_ + "x"));
        }
        // The server's description names another link under the same id; the held one is used.
        serve(description(7, "first.png", "/second.png", second_));
        Splash* splash = start();
        EXPECT_FALSE(splash->checkSplashImage()) << damage;
        // The time is inside the window, so it is the picture alone that makes the splash
        // unavailable.
        EXPECT_FALSE(splash->isAvaiable(1500)) << damage;
        EXPECT_EQ(splash->getSplashImageAbsolutePath(), "") << damage;
        settle();
        settle();
        EXPECT_EQ(splash->record().link, server_.url("/first.png")) << damage;
        // Had the served link been followed, the bytes of the second picture would be here.
        EXPECT_EQ(data_.read("splash/first.png"), first_) << damage;
        EXPECT_TRUE(splash->isAvaiable(1500)) << damage;
    }
    // One picture request per round.
    EXPECT_EQ(pictureRequests(), 2u);
}

TEST_F(SplashTest, FailuresKeepWhatIsStored) {
    const std::string stored = description(7, "first.png", "/first.png", first_);
    ASSERT_TRUE(data_.write("splash.json", stored));
    ASSERT_TRUE(data_.write("splash/first.png", first_));
    serve("");  // the description is not found
    Splash* splash = start();
    settle();
    EXPECT_EQ(data_.read("splash.json"), stored);
    EXPECT_TRUE(splash->isAvaiable(1500));

    // A new description whose picture cannot be fetched: not available, nothing written.
    recordLogs();
    serve(description(9, "third.png", "/third.png", first_));
    // Asks again on the same object, as the request made at the start has already been answered.
    splash->requestSplash();
    settle();
    settle();
    // The record moves on to the new id even though its picture cannot be had. At 1500 the splash
    // is then unavailable for lack of a file, not because of the time.
    EXPECT_EQ(splash->record().id, 9);
    EXPECT_FALSE(splash->isAvaiable(1500));
    EXPECT_EQ(data_.read("splash/third.png"), "");
    EXPECT_TRUE(logged("onSplashImageCompleted failed, error code: 404, tag:requestSplashImage"));
}

TEST_F(SplashTest, APictureNameWithAPathIsRefused) {
    serve(description(3, "../../escape.png", "/first.png", first_));
    Splash* splash = start();
    settle();
    settle();
    // A name with a path is replaced by the MD5 of the link, inside the splash folder. The sign
    // covers only the bytes, so the picture still passes its check under the other name.
    const std::string hashed = "splash/" + hallservices::md5Hex(server_.url("/first.png"));
    EXPECT_EQ(data_.read(hashed), first_);
    EXPECT_EQ(splash->getSplashImageAbsolutePath(), data_.path() + hashed);
    // From the splash folder, "../../escape.png" would end up one level above the data folder. The
    // next line also rules out the data folder itself.
    EXPECT_EQ(data_.read("../escape.png"), "");
    EXPECT_EQ(data_.read("escape.png"), "");
}

}  // namespace
