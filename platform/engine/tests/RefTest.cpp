/*
 * Checks who owns an object at each moment, and that it is destroyed exactly when its last
 * reference goes. A new object starts with one reference; autorelease hands a reference to the
 * pool, which gives it up when the pool is drained by a step or by clear. Tracked and Widget count
 * their destructions, and the tests compare those counts with the reference counts around each
 * operation. On this basis they cover the pool, the create functions, Array, Dictionary and the
 * retained slot, and finally the String values kept in them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/Array.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Dictionary.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/String.h"
#include "testing/EngineTest.h"

namespace {

// Counts destructions so tests can see exactly when an object goes.
struct Tracked : engine::Ref {
    // The counter belongs to the test and must outlive the object, whose destructor writes to it.
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

// The switch and the counter are static because create takes no arguments and a failed create
// returns no object to ask. They keep their values between tests, so a test sets them before use.
class Widget : public engine::Ref {
public:
    static int destroyed;
    static bool failInit;
    CREATE_FUNC(Widget)
    virtual bool init() { return !failInit; }
    // Also runs for a FancyWidget, so one counter covers both classes.
    ~Widget() override { ++destroyed; }

protected:
    Widget() = default;
};
int Widget::destroyed = 0;
bool Widget::failInit = false;

// create() must reach the subclass's init through the virtual table.
class FancyWidget : public Widget {
public:
    CREATE_FUNC(FancyWidget)
    bool init() override {
        initialised = true;
        return Widget::init();
    }
    bool initialised = false;
};

using RefPool = testing_support::EngineTest;

TEST_F(RefPool, DrainReleasesEachAutoreleaseOnce) {
    int deaths = 0;
    auto* plain = new Tracked(&deaths);
    plain->autorelease();
    auto* kept = new Tracked(&deaths);
    kept->autorelease();
    kept->retain();
    auto* twice = new Tracked(&deaths);
    twice->retain();
    // One autorelease for each of the two references. The pool holds the object twice and releases
    // it twice in the same drain.
    twice->autorelease();
    twice->autorelease();
    EXPECT_EQ(2u, twice->getReferenceCount());  // both references owned by the pool
    EXPECT_EQ(0, deaths);

    // The step drains the pool, and kept survives through its extra retain.
    step(1.0f / 60);
    EXPECT_EQ(2, deaths);  // plain and twice
    ASSERT_EQ(1u, kept->getReferenceCount());
    kept->release();
    EXPECT_EQ(3, deaths);
}

TEST_F(RefPool, AutoreleaseDuringDrainWaitsForNextDrain) {
    int deaths = 0;
    struct Holder : engine::Ref {
        engine::Ref* held = nullptr;
        // Runs while the pool is being drained, so inner joins the pool in the middle of that
        // drain.
        ~Holder() override { held->autorelease(); }
    };
    auto* inner = new Tracked(&deaths);
    auto* holder = new Holder();
    holder->held = inner;
    holder->autorelease();

    // The first clear destroys the holder, whose destructor puts inner in the pool. Inner must
    // outlast this drain and go in the second one.
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(0, deaths);
    EXPECT_TRUE(engine::AutoreleasePool::instance().contains(inner));
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(1, deaths);
}

TEST_F(RefPool, CreateDeletesOnFailedInitAndRunsSubclassInit) {
    Widget::destroyed = 0;
    Widget::failInit = true;
    EXPECT_EQ(nullptr, Widget::create());
    EXPECT_EQ(nullptr, FancyWidget::create());
    // Both failed objects were deleted at once, without waiting for a drain.
    EXPECT_EQ(2, Widget::destroyed);

    Widget::failInit = false;
    FancyWidget* w = FancyWidget::create();
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->initialised);
    // The one reference belongs to the pool, so the step below destroys the widget and brings the
    // count from 2 to 3.
    EXPECT_EQ(1u, w->getReferenceCount());
    EXPECT_TRUE(engine::AutoreleasePool::instance().contains(w));
    step(0.0f);
    EXPECT_EQ(3, Widget::destroyed);
}

TEST_F(RefPool, ArrayRetainsPerSlotAndReleasesOnRemoval) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    engine::Array* array = engine::Array::create();
    array->retain();
    array->addObject(a);
    array->addObject(b);
    // The same object may fill several slots, and each slot holds its own reference. With the
    // test's own reference dropped below, a is left with 2 and b with 1.
    array->addObject(a);
    array->addObject(nullptr);  // refused
    a->release();
    b->release();
    EXPECT_EQ(3u, array->count());
    EXPECT_EQ(2u, a->getReferenceCount());

    // The order goes from a, b, a to a, b, b, a, so the valid indexes are now 0 to 3.
    array->insertObject(b, 1);
    array->insertObject(b, 99);  // refused: beyond the end
    EXPECT_EQ(4u, array->count());
    EXPECT_EQ(b, array->objectAtIndex(1));
    EXPECT_EQ(nullptr, array->objectAtIndex(4));

    // Leaves b, b, a. The last slot still holds a, so nothing is destroyed yet.
    array->removeObject(a);  // first slot only
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(0u, array->indexOfObject(b));
    EXPECT_EQ(2u, array->indexOfObject(a));

    // The list of objects to remove shrinks along with the array here. All three slots must still
    // be emptied, and both objects go with their last slot.
    array->removeObjectsInArray(array);  // removing its own elements from itself
    EXPECT_EQ(0u, array->count());
    EXPECT_EQ(2, deaths);
    array->release();
}

// A retained slot: the same object again changes nothing (its only owner the slot, it must not go
// between the release and the retain), a new one releases the old, null empties the slot.
TEST_F(RefPool, SetRetainedKeepsTheSlotsOneReference) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    Tracked* slot = nullptr;
    engine::setRetained(slot, a);
    // From here on the slot is the only owner of a.
    a->release();
    EXPECT_EQ(1u, a->getReferenceCount());
    engine::setRetained(slot, a);
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1u, a->getReferenceCount());
    engine::setRetained(slot, b);
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(b, slot);
    // One reference from new and one from the slot; the release below leaves just the slot's.
    EXPECT_EQ(2u, b->getReferenceCount());
    b->release();
    // The cast gives the null the pointer type of the slot.
    engine::setRetained(slot, static_cast<Tracked*>(nullptr));
    EXPECT_EQ(2, deaths);
    EXPECT_EQ(nullptr, slot);
}

TEST_F(RefPool, DictionaryReplacesAndReleasesValues) {
    int deaths = 0;
    auto* first = new Tracked(&deaths);
    auto* second = new Tracked(&deaths);
    engine::Dictionary* dict = engine::Dictionary::create();
    dict->setObject(first, "k");
    dict->setObject(second, "k");
    first->release();
    second->release();
    EXPECT_EQ(1, deaths);  // first went when replaced
    EXPECT_EQ(second, dict->objectForKey("k"));
    EXPECT_EQ(nullptr, dict->objectForKey("missing"));

    dict->setObject(engine::String::create("x"), 7);  // integer key refused by a text-key dictionary
    EXPECT_EQ(1u, dict->count());
    dict->setObject(engine::String::create("v"), "a");
    // "k" was set first but is listed second, so the keys do not come in insertion order.
    EXPECT_EQ((std::vector<std::string>{"a", "k"}), dict->allStringKeys());
    EXPECT_EQ("v", dict->valueForKey("a")->getString());
    EXPECT_EQ(nullptr, dict->valueForKey("k"));  // not a String
    step(0.0f);                                  // the dictionary goes with the pool and releases its values
    EXPECT_EQ(2, deaths);
}

TEST_F(RefPool, StringKeepsBytesAndLength) {
    const char bytes[] = {'a', '\0', 'b'};
    // The array has no terminator and holds a zero byte, so the length of 3 has to be passed along
    // for "b" to survive.
    engine::String* s = engine::String::createWithData(bytes, sizeof bytes);
    EXPECT_EQ(3u, s->length());
    EXPECT_EQ(std::string(bytes, 3), s->getString());
    // Null data gives an empty string, whatever length is claimed.
    EXPECT_EQ(0u, engine::String::createWithData(nullptr, 5)->length());

    struct Case {
        const char* text;
        int i;
        double d;
        bool b;
    };
    // Numbers are read from the front of the text: "-7.5x" gives -7.5, and -7 as an int. The truth
    // value follows the text rather than the number, so "abc" is true although it reads as 0,
    // while empty text, "0" and "false" are false.
    const Case cases[] = {{"", 0, 0.0, false},    {"0", 0, 0.0, false},      {"false", 0, 0.0, false},
                          {"42", 42, 42.0, true}, {"-7.5x", -7, -7.5, true}, {"abc", 0, 0.0, true}};
    for (const Case& c : cases) {
        engine::String* v = engine::String::create(c.text);
        EXPECT_EQ(c.i, v->intValue()) << c.text;
        EXPECT_DOUBLE_EQ(c.d, v->doubleValue()) << c.text;
        EXPECT_EQ(c.b, v->boolValue()) << c.text;
    }
    EXPECT_EQ("id=12 name=ab", engine::String::createWithFormat("id=%d name=%s", 12, "ab")->getString());
    // Two separate objects are equal when their text is.
    EXPECT_TRUE(engine::String::create("q")->isEqual(engine::String::create("q")));
}

}  // namespace
