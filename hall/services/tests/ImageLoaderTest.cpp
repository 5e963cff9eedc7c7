/*
 * Runs the picture loader against a loopback HTTP server and a temporary cache folder. A record
 * names a picture's address and cache name, and a load fills a sprite cell either at once from the
 * cached file or on a later frame from the reply. Replies are delivered while frames are stepped,
 * so tests call settle() before looking at a downloaded result. The pictures differ in size, which
 * lets a cell's child tell which one it shows. Request counts then separate a cache hit from a
 * download.
 */
#include "hall/services/ImageLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hall/services/CacheNames.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/Texture2D.h"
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

// A real picture file of the given size and container, written by the engine's encoder.
std::string pictureBytes(const TempDir& dir, int w, int h, engine::Image::Format format) {
    // Four bytes per pixel, so a 3 by 2 picture takes 24 bytes. The encoder writes to a file,
    // which is why the bytes are read back from the folder; an empty string reports a failure, and
    // SetUp() asserts against it.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
    engine::Image image;
    if (!image.initWithRawData(rgba, w, h)) return "";
    const std::string path = dir.file(format == engine::Image::Format::Png ? "make.png" : "make.jpg");
    if (!image.saveToFile(path, format)) return "";
    return dir.read(format == engine::Image::Format::Png ? "make.png" : "make.jpg");
}

class ImageLoaderTest : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        savedWritable_ = engine::FileUtils::getInstance()->getWritablePath();
        // The "cache" folder does not exist yet, so the first download has to create it.
        engine::FileUtils::getInstance()->setWritablePath(cache_.path() + "cache");
        // The sizes 3x2 and 5x4 identify the pictures later, since shown() reports only width and
        // height.
        png_ = pictureBytes(work_, 3, 2, engine::Image::Format::Png);
        jpeg_ = pictureBytes(work_, 5, 4, engine::Image::Format::Jpeg);
        ASSERT_FALSE(png_.empty());
        ASSERT_FALSE(jpeg_.empty());
    }
    void TearDown() override {
        // The HTTP client goes first, so no reply can come in while the writable path is put back
        // and the stage is taken down.
        engine::HttpClient::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        StageTest::TearDown();
    }
    // Steps frames until every reply has been delivered.
    static void settle() {
        // The ten-second limit keeps a lost reply from hanging the run. Nothing is reported here
        // when it passes; the expectations after the call fail instead.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::HttpClient::getInstance()->pendingCount() > 0 &&
               std::chrono::steady_clock::now() < end) {
            step(1.0f / 60.0f);
            // Gives the network side real time to work, since stepping frames alone passes almost
            // none.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        step(1.0f / 60.0f);
    }
    // Leaves refresh at its default, under which a cached file is used without a request.
    static __tagMoreApp record(const std::string& url, const std::string& name) {
        __tagMoreApp r;
        r.name = "app";
        r.imageUrl = url;
        r.imageName = name;
        return r;
    }
    // The picture shown in a cell: its only child's pixel size, or (0, 0).
    static std::pair<int, int> shown(engine::Sprite* cell) {
        // Two children also give (0, 0), so a picture left over in a reused cell makes the size
        // comparison fail.
        if (cell->getChildrenCount() != 1) return {0, 0};
        auto* picture = static_cast<engine::Sprite*>(cell->getChildren()[0]);
        return {picture->getTexture()->getPixelsWide(), picture->getTexture()->getPixelsHigh()};
    }
    // The stage owns the returned cell, so tests hold a plain pointer and release nothing.
    engine::Sprite* cell() {
        engine::Sprite* s = engine::Sprite::create();
        stage_->addChild(s);
        return s;
    }

    // The handler reads the pictures when a request arrives, so it is enough that SetUp() fills
    // them before the first load. Targets other than the two pictures get a 404, which the failure
    // test relies on.
    HttpTestServer server_{[this](const HttpTestRequest& r) {
        HttpTestReply reply;
        if (r.target == "/a.png") {
            reply.body = png_;
        } else if (r.target == "/b.jpg") {
            reply.body = jpeg_;
        } else {
            reply.status = 404;
        }
        return reply;
    }};
    TempDir cache_, work_;
    std::string savedWritable_, png_, jpeg_;
};

TEST_F(ImageLoaderTest, MissDownloadsAndCachesThenAHitAsksNothing) {
    ImageLoader* loader = ImageLoader::sharedImageLoader();
    __tagMoreApp app = record(server_.url("/a.png"), "a.png");
    engine::Sprite* first = cell();
    loader->loadImage(&app, first);
    // The cell keeps the record's address rather than a copy, so the record has to live until the
    // load has settled.
    EXPECT_EQ(first->getUserData(), &app);
    EXPECT_EQ(shown(first), std::make_pair(0, 0)) << "nothing before the reply";
    settle();
    EXPECT_EQ(shown(first), std::make_pair(3, 2));
    EXPECT_EQ(cache_.read("cache/a.png"), png_) << "the cache folder is created and holds the body";
    ASSERT_EQ(server_.requests().size(), 1u);

    engine::Sprite* second = cell();
    loader->loadImage(&app, second);
    // No frame has run since the call, so the picture can only come from the cache.
    EXPECT_EQ(shown(second), std::make_pair(3, 2)) << "a cache hit shows at once";
    settle();
    EXPECT_EQ(server_.requests().size(), 1u) << "no download for a cached picture";

    // A refresh downloads although the file is there, and overwrites it.
    ASSERT_TRUE(cache_.write("cache/a.png", jpeg_));
    app.refresh = true;
    engine::Sprite* third = cell();
    loader->loadImage(&app, third);
    // A refresh does not show the cached picture in the meantime; the cell stays empty until the
    // reply.
    EXPECT_EQ(shown(third), std::make_pair(0, 0));
    settle();
    EXPECT_EQ(server_.requests().size(), 2u);
    EXPECT_EQ(shown(third), std::make_pair(3, 2));
    EXPECT_EQ(cache_.read("cache/a.png"), png_);
}

TEST_F(ImageLoaderTest, PicturesOfEitherContainerWhateverTheName) {
    ImageLoader* loader = ImageLoader::sharedImageLoader();
    // A JPEG named like a PNG: the bytes decide.
    __tagMoreApp app = record(server_.url("/b.jpg"), "b.png");
    engine::Sprite* s = cell();
    loader->loadImage(&app, s);
    settle();
    EXPECT_EQ(shown(s), std::make_pair(5, 4));
    auto* picture = static_cast<engine::Sprite*>(s->getChildren()[0]);
    // Position and anchor at zero put the picture's lower left corner on the cell's origin.
    EXPECT_EQ(picture->getPosition().x, 0.0f);
    EXPECT_EQ(picture->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(picture->getAnchorPoint().y, 0.0f);
}

TEST_F(ImageLoaderTest, AReusedCellShowsOnlyItsSecondPicture) {
    ImageLoader* loader = ImageLoader::sharedImageLoader();
    __tagMoreApp first = record(server_.url("/a.png"), "a.png");
    __tagMoreApp second = record(server_.url("/b.jpg"), "b.jpg");
    engine::Sprite* s = cell();
    // Both loads start before a frame runs, so the reply for the first record meets a cell that
    // already belongs to the second.
    loader->loadImage(&first, s);
    loader->loadImage(&second, s);
    settle();
    EXPECT_EQ(shown(s), std::make_pair(5, 4));
    EXPECT_EQ(cache_.read("cache/a.png"), png_) << "the first picture is still cached for its next cell";
}

TEST_F(ImageLoaderTest, ACellReleasedDuringItsDownloadIsKeptUntilTheReply) {
    ImageLoader* loader = ImageLoader::sharedImageLoader();
    __tagMoreApp app = record(server_.url("/a.png"), "a.png");
    engine::Sprite* s = engine::Sprite::create();  // only the release pool holds it
    loader->loadImage(&app, s);
    // One reference is from create() and waits in the release pool, the other is the loader's.
    // Without the second, the cell would be gone before its reply.
    EXPECT_EQ(s->getReferenceCount(), 2u) << "the download holds the cell";
    settle();  // the pool lets go at the first frame; the reply draws into the held cell (ASan checks)
    EXPECT_EQ(cache_.read("cache/a.png"), png_);
}

TEST_F(ImageLoaderTest, NamesThatAreNotPlainFileNamesAreRefused) {
    ImageLoader* loader = ImageLoader::sharedImageLoader();
    for (const char* name :
         {"../escape.png", "/tmp/escape.png", "sub/dir.png", "..", ".hidden", "", "a\nb.png"}) {
        __tagMoreApp app = record(server_.url("/a.png"), name);
        const std::string path = ImageLoader::cachePath(app);
        // A refused name is replaced by the MD5 of the picture's address, so the load still works.
        // All names here share one address and thus one cache file: the first round downloads it
        // and the later ones find it there.
        EXPECT_EQ(path, cache_.path() + "cache/" + hallservices::md5Hex(app.imageUrl)) << name;
        engine::Sprite* s = cell();
        loader->loadImage(&app, s);
        settle();
        EXPECT_EQ(shown(s), std::make_pair(3, 2)) << name;
    }
    // "../escape.png" taken literally from the cache folder would land one level up, in the root
    // of the temporary folder. A file that is not there reads as an empty string.
    EXPECT_EQ(cache_.read("escape.png"), "");
    EXPECT_EQ(cache_.read("cache/sub/dir.png"), "");
    EXPECT_EQ(cache_.read("cache/.hidden"), "");
    EXPECT_EQ(cache_.read("cache/" + hallservices::md5Hex(server_.url("/a.png"))), png_);
    // The counterpart: ordinary names with letters of either case, digits, an underscore, a hyphen
    // or a dot are accepted, with or without an extension.
    for (const char* name : {"a.png", "App_1-icon.JPG", "x"})
        EXPECT_TRUE(hallservices::isSafeBaseName(name)) << name;
}

TEST_F(ImageLoaderTest, FailuresLeaveTheCellAsItWas) {
    ImageLoader* loader = ImageLoader::sharedImageLoader();
    recordLogs();
    __tagMoreApp gone = record(server_.url("/gone.png"), "gone.png");
    engine::Sprite* s = cell();
    loader->loadImage(&gone, s);
    settle();
    EXPECT_EQ(s->getChildrenCount(), 0u);
    EXPECT_EQ(cache_.read("cache/gone.png"), "") << "a failed reply writes no file";
    EXPECT_TRUE(logged("response failed, error code: 404, tag:ImageLoader"));

    // A cached file that is not a picture shows nothing and is not fetched again.
    ASSERT_TRUE(cache_.write("cache/text.png", "not a picture"));
    // The address would serve a good picture, so an unchanged request count shows that the mere
    // presence of the cached file decides, not its content.
    __tagMoreApp text = record(server_.url("/a.png"), "text.png");
    const size_t asked = server_.requests().size();
    engine::Sprite* t = cell();
    loader->loadImage(&text, t);
    settle();
    EXPECT_EQ(t->getChildrenCount(), 0u);
    EXPECT_EQ(server_.requests().size(), asked);
}

}  // namespace
