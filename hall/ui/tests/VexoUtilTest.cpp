/*
 * Exercises the static helpers of CVexoUtil: node placement, touch hit-testing, scene capture,
 * Android device calls, menu items built from sprite frames, and file copying. The placement cases
 * build nodes with makeNode, pass them to a helper and mostly measure the resulting bounding box,
 * so they check where a node ends up whatever its anchor is. Cases on the VexoUtilLayout fixture
 * use its stage_ as the scene, while the copy cases and the capture without a scene do without it.
 * Capture cases that write a picture redirect the writable path of the shared FileUtils and put it
 * back before any check can end the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "hall/ui/CVexoUtil.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/String.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/StageTest.h"
#include "testing/TempDir.h"
#include "testing/ui/UiPackage.h"

using engine::Node;
using engine::Point;
using engine::Size;

namespace {

// Scale and rotation keep their defaults, so the bounding box is the content size shifted by the
// anchor: size 100 x 50, anchor (0.5, 0.5) and position (200, 200) give a box from (150, 175) to
// (250, 225).
Node* makeNode(const Size& size, const Point& anchor, const Point& position = Point()) {
    Node* node = Node::create();
    node->setContentSize(size);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    return node;
}

// A touch at a GL design point.
engine::Touch* touchAt(const Point& gl) {
    // Touch coordinates run downwards from the top edge, so the GL y is flipped against the window
    // height: with a height of 720, GL (400, 300) is sent as (400, 420).
    float h = engine::Director::getInstance()->getWinSize().height;
    return engine::Touch::create(0, Point(gl.x, h - gl.y));
}

using VexoUtilLayout = testing_support::StageTest;

TEST_F(VexoUtilLayout, PlacesEachReferencePartOnThePointWhateverTheAnchor) {
    using Place = void (*)(Node*, const Point&, const Point&);
    // Pairs each helper with the fraction of the node's size it has to honour. The fractions count
    // from the lower left corner, which is why they can be multiplied by the box size further
    // down.
    struct Case {
        const char* name;
        Place place;
        Point part;  // which part of the node must land on the point
    } cases[] = {
        {"center", CVexoUtil::placeNodeCenterOnPoint, CVexoUtil::kCenter},
        {"left", CVexoUtil::placeNodeLeftOnPoint, CVexoUtil::kLeft},
        {"right", CVexoUtil::placeNodeRightOnPoint, CVexoUtil::kRight},
        {"top", CVexoUtil::placeNodeTopOnPoint, CVexoUtil::kTop},
        {"bottom", CVexoUtil::placeNodeBottomOnPoint, CVexoUtil::kBottom},
        {"left-top", CVexoUtil::placeNodeLeftTopOnPoint, CVexoUtil::kLeftTop},
        {"left-bottom", CVexoUtil::placeNodeLeftBottomOnPoint, CVexoUtil::kLeftBottom},
        {"right-bottom", CVexoUtil::placeNodeRightBottomOnPoint, CVexoUtil::kRightBottom},
        {"right-top", CVexoUtil::placeNodeRightTopOnPoint, CVexoUtil::kRightTop},
    };
    // A corner, the centre and an uneven spot: a helper that ignored the anchor could pass with
    // one of these, but not with all three.
    const Point anchors[] = {Point(0, 0), Point(0.5f, 0.5f), Point(1, 0.25f)};
    for (const Case& c : cases) {
        for (const Point& anchor : anchors) {
            Node* node = makeNode(Size(100, 50), anchor);
            // The offset has unequal parts of opposite sign, so swapped axes or a lost sign would
            // show: 200 + 3 = 203 and 200 - 4 = 196.
            c.place(node, Point(200, 200), Point(3, -4));
            // The part, measured in the bounding box of the placed node, sits on point + offset.
            engine::Rect box = node->boundingBox();
            Point part(box.getMinX() + c.part.x * box.size.width, box.getMinY() + c.part.y * box.size.height);
            EXPECT_FLOAT_EQ(part.x, 203) << c.name << " anchor " << anchor.x;
            EXPECT_FLOAT_EQ(part.y, 196) << c.name << " anchor " << anchor.y;
        }
    }
    // With the anchor at the lower left, centring means stepping back by half the size: (200 - 50,
    // 200 - 25) = (150, 175). With a central anchor, as in the next node, the position is the
    // point itself.
    Node* corner = makeNode(Size(100, 50), Point(0, 0));
    CVexoUtil::placeNodeCenterOnPoint(corner, Point(200, 200), Point());
    EXPECT_EQ(corner->getPosition(), Point(150, 175));
    Node* centred = makeNode(Size(100, 50), Point(0.5f, 0.5f));
    CVexoUtil::placeNodeCenterOnPoint(centred, Point(200, 200), Point());
    EXPECT_EQ(centred->getPosition(), Point(200, 200));
    EXPECT_EQ(CVexoUtil::getCenterOnPoint(corner, Point(200, 200)), Point(150, 175));
    // For the middle of the bottom edge only x shifts, 200 - 50 = 150; y stays at 200 because the
    // anchor already lies on that edge.
    EXPECT_EQ(CVexoUtil::getBottomOnPoint(corner, Point(200, 200)), Point(150, 200));
}

TEST_F(VexoUtilLayout, PlacesBesideAndOnCornersOfAnotherNode) {
    // The uneven anchor keeps the box away from the position: it spans x 484 to 564 and y 272 to
    // 312, so a helper that used the position of the other node instead of its box would miss.
    Node* other = makeNode(Size(80, 40), Point(0.2f, 0.7f), Point(500, 300));
    engine::Rect o = other->boundingBox();
    // Side placements leave the two boxes touching, so the expected centre lies half the moved
    // node's size outside the edge: 50 for its width of 100, 10 for its height of 20. Corner
    // placements put the centre right on the corner.
    struct Case {
        const char* name;
        void (*place)(Node*, Node*, const Point&);
        Point expectCenter;
    } cases[] = {
        {"center", CVexoUtil::placeNodeOnCenterToAnother, Point(o.getMidX(), o.getMidY())},
        {"left", CVexoUtil::placeNodeOnLeftToAnother, Point(o.getMinX() - 50, o.getMidY())},
        {"right", CVexoUtil::placeNodeOnRightToAnother, Point(o.getMaxX() + 50, o.getMidY())},
        {"top", CVexoUtil::placeNodeOnTopToAnother, Point(o.getMidX(), o.getMaxY() + 10)},
        {"bottom", CVexoUtil::placeNodeOnBottomToAnother, Point(o.getMidX(), o.getMinY() - 10)},
        {"left-top", CVexoUtil::placeNodeOnLeftTopToAnother, Point(o.getMinX(), o.getMaxY())},
        {"right-top", CVexoUtil::placeNodeOnRightTopToAnother, Point(o.getMaxX(), o.getMaxY())},
        {"left-bottom", CVexoUtil::placeNodeOnLeftBottomToAnother, Point(o.getMinX(), o.getMinY())},
    };
    for (const Case& c : cases) {
        // The anchor at the lower right makes the position differ from the centre, so the moved
        // node's own anchor has to be taken into account too.
        Node* node = makeNode(Size(100, 20), Point(1, 0));
        c.place(node, other, Point(1, 2));
        engine::Rect box = node->boundingBox();
        EXPECT_FLOAT_EQ(box.getMidX(), c.expectCenter.x + 1) << c.name;
        EXPECT_FLOAT_EQ(box.getMidY(), c.expectCenter.y + 2) << c.name;
    }
    EXPECT_EQ(CVexoUtil::getNodeLeftTop(other), Point(o.getMinX(), o.getMaxY()));
    EXPECT_EQ(CVexoUtil::getNodeRightBottom(other), Point(o.getMaxX(), o.getMinY()));
}

TEST_F(VexoUtilLayout, NodeContainTouchFollowsScaleRotationAndParents) {
    // The parent's origin is at (100, 100), so the child at (300, 200) has its centre at (400,
    // 300) in the world. The parent is only 10 x 10, which must not limit touches on the child.
    Node* parent = makeNode(Size(10, 10), Point(0, 0), Point(100, 100));
    stage_->addChild(parent);
    Node* node = makeNode(Size(100, 40), Point(0.5f, 0.5f), Point(300, 200));
    parent->addChild(node);
    Point centre(400, 300);  // world centre of the node
    EXPECT_TRUE(CVexoUtil::NodeContainTouch(node, touchAt(centre)));
    // Half the width is 50, so a touch 75 to the right misses.
    EXPECT_FALSE(CVexoUtil::NodeContainTouch(node, touchAt(centre + Point(75, 0))));

    node->setScale(2.0f);  // 1.5 unscaled half-widths from the centre is now inside
    // At scale 2 the half-width is 100: 75 is inside, 105 is not.
    EXPECT_TRUE(CVexoUtil::NodeContainTouch(node, touchAt(centre + Point(75, 0))));
    EXPECT_FALSE(CVexoUtil::NodeContainTouch(node, touchAt(centre + Point(105, 0))));

    node->setScale(1.0f);
    node->setRotation(90);  // the long side now runs vertically
    // After the turn the node reaches 50 up and down but only 20 to each side, so the same
    // distance of 45 hits vertically and misses horizontally.
    EXPECT_TRUE(CVexoUtil::NodeContainTouch(node, touchAt(centre + Point(0, 45))));
    EXPECT_FALSE(CVexoUtil::NodeContainTouch(node, touchAt(centre + Point(45, 0))));

    node->setRotation(0);
    node->setAnchorPoint(Point(0, 0));  // content now starts at the position
    // The content now spans (400, 300) to (500, 340), so the two touches lie one unit on either
    // side of its left edge.
    EXPECT_TRUE(CVexoUtil::NodeContainTouch(node, touchAt(Point(401, 301))));
    EXPECT_FALSE(CVexoUtil::NodeContainTouch(node, touchAt(Point(399, 301))));
    EXPECT_FALSE(CVexoUtil::NodeContainTouch(nullptr, touchAt(centre)));
}

TEST_F(VexoUtilLayout, CaptureRefusesBadScalesAndLeavesTheSceneUnscaled) {
    stage_->setAnchorPoint(Point(0.5f, 0.5f));
    // Each axis gets the bad value in turn while the other stays valid, so both scales have to be
    // checked on their own.
    for (float scale : {-1.0f, 0.0f}) {
        EXPECT_FALSE(CVexoUtil::CaptureCurrentScene("shot.png", scale, 0.5f));
        EXPECT_FALSE(CVexoUtil::CaptureCurrentScene("shot.png", 0.5f, scale));
    }
    testing_support::TempDir writable;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string saved = files->getWritablePath();
    files->setWritablePath(writable.path());
    // The result is ignored on purpose: scale and anchor must be back at their old values whether
    // or not a picture was written.
    CVexoUtil::CaptureCurrentScene("shot.png", 0.5f, 0.5f);
    files->setWritablePath(saved);
    EXPECT_EQ(stage_->getScaleX(), 1.0f);
    EXPECT_EQ(stage_->getScaleY(), 1.0f);
    EXPECT_EQ(stage_->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(VexoUtilLayout, CaptureAtHalfScaleWritesAHalfSizePicture) {
    testing_support::TempDir writable;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string saved = files->getWritablePath();
    files->setWritablePath(writable.path());
    bool ok = CVexoUtil::CaptureCurrentScene("shot.png", 0.5f, 0.5f);
    // Must come before the assertions: a failed ASSERT returns from the test at once and would
    // leave the shared path on this test's temporary folder.
    files->setWritablePath(saved);
    ASSERT_TRUE(ok);
    std::string png = writable.read("shot.png");
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type.
    // Width follows at byte 16 and height at byte 20, so 24 bytes are needed before reading them.
    ASSERT_GE(png.size(), 24u);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    // PNG integers are big-endian. The cast to uint8_t comes first because char may be signed, and
    // a byte such as 0x80 would otherwise spread its sign into the higher bits: 640 is stored as
    // 00 00 02 80.
    auto be32 = [&png](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u) << "IHDR width";
    EXPECT_EQ(be32(20), 360u) << "IHDR height";
    EXPECT_EQ(stage_->getScaleX(), 1.0f);
}

TEST(VexoUtilCapture, NoRunningSceneGivesFalse) {
    engine::Director::getInstance()->reset();
    // Both scales are valid, so the refusal comes from the absent scene and not from the scale
    // check.
    EXPECT_FALSE(CVexoUtil::CaptureCurrentScene("shot.png", 1.0f, 1.0f));
}

TEST_F(VexoUtilLayout, DeviceHelpersFallBackWithoutTheActivity) {
    // Recording has to start before the helpers run, as the checks below search the recorded
    // lines.
    recordLogs();
    EXPECT_FALSE(CVexoUtil::isAppInstalled("com.tencent.mm"));
    EXPECT_TRUE(logged("CVexoUtil::getAndroidMethod(isAppInstalled) Failed"));
    // Failure gives an empty string object and not null, so a caller can read its text without a
    // null check.
    engine::String* dir = CVexoUtil::getScreenShotsDir();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->getCString(), std::string());
    CVexoUtil::VibrateMobile(100);
    CVexoUtil::CancelVibrateMobile();
    EXPECT_TRUE(logged("CVexoUtil::getAndroidMethod(Vibrate) Failed"));
    // The spelling CancleVibrate is part of the logged text, so the search has to match it letter
    // for letter.
    EXPECT_TRUE(logged("CVexoUtil::getAndroidMethod(CancleVibrate) Failed"));
}

TEST_F(VexoUtilLayout, MenuItemsFromFrameNames) {
    testing_support::UiPackage package;
    ASSERT_TRUE(package.addHallArt());
    // Menu items look up their pictures by name in this shared cache, so the sheet is loaded
    // first.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    engine::MenuItemSprite* two =
        CVexoUtil::createMenuItem(nullptr, nullptr, "all_button_normal.png", "all_button_press.png", nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two->getSelectedImage(), nullptr);
    EXPECT_EQ(two->getDisabledImage(), nullptr);
    engine::MenuItemSprite* three = CVexoUtil::createMenuItem(nullptr, nullptr, "all_button_normal.png",
                                                              "all_button_press.png", "all_delete.png");
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three->getDisabledImage(), nullptr);
    // A null name for the disabled picture merely leaves that picture out, as above, but an
    // unknown normal frame yields no item at all.
    EXPECT_EQ(CVexoUtil::createMenuItem(nullptr, nullptr, "missing.png", nullptr, nullptr), nullptr);
    EXPECT_NE(CVexoUtil::getSpriteFrameByName("all_delete.png"), nullptr);
    EXPECT_EQ(CVexoUtil::getSpriteFrameByName("missing.png"), nullptr);
}

TEST(VexoUtilCopyFile, CopiesPackageFilesAndRefusesEmptyOrMissingSources) {
    testing_support::TempDir dir;
    // The explicit length of 8 keeps the zero byte in the middle; a copy that treated the content
    // as a C string would stop after 3 bytes.
    ASSERT_TRUE(dir.write("src.bin", std::string("pic\0ture", 8)));
    ASSERT_TRUE(dir.write("empty", ""));
    // Longer than the 8-byte source, so a copy that did not truncate the target would leave an old
    // tail behind.
    ASSERT_TRUE(dir.write("dst.bin", "old content that is longer"));

    EXPECT_TRUE(CVexoUtil::CopyFile(dir.file("src.bin").c_str(), dir.file("dst.bin").c_str()));
    EXPECT_EQ(dir.read("dst.bin"), std::string("pic\0ture", 8));

    EXPECT_FALSE(CVexoUtil::CopyFile(dir.file("empty").c_str(), dir.file("new1").c_str()));
    EXPECT_FALSE(CVexoUtil::CopyFile(dir.file("absent").c_str(), dir.file("new2").c_str()));
    // A refused copy must not leave an empty target file behind, so the source has to be checked
    // before the target is opened for writing.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir.file("new1")));
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir.file("new2")));
    EXPECT_FALSE(CVexoUtil::CopyFile(dir.file("src.bin").c_str(), dir.file("no/such/folder/x").c_str()));
}

TEST(VexoUtilCopyFile, WriteToAFullDeviceFails) {
    testing_support::TempDir dir;
    // On Linux /dev/full opens normally but fails writes with "no space left". With buffered
    // output such an error may surface only at a flush or close, so opening the target
    // successfully is not enough to report success.
    ASSERT_TRUE(dir.write("src.bin", std::string(10000, 'x')));
    EXPECT_FALSE(CVexoUtil::CopyFile(dir.file("src.bin").c_str(), "/dev/full"));
    struct stat st;
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device stays a device";
}

}  // namespace
