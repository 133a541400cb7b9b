// The engine's one pool of handles: what a kept handle resolves to after its thing is gone.
#include "platform/slot_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace deuce {
namespace {

struct Thing {
    std::string name;
};
// Adds nothing to Thing; it exists to give the handle conversions a derived type.
struct Special_Thing : Thing {};

TEST(Slot_Pool, AKeptHandleResolvesToNothingOnceItsThingIsGoneEvenWhenTheSlotIsReused) {
    Slot_Pool<Thing> pool;
    EXPECT_EQ(pool.get(Handle<Thing>()), nullptr) << "the empty handle names nothing";
    const Handle<Thing> a = pool.add(std::make_unique<Thing>(Thing{"a"}));
    const Handle<Thing> b = pool.add(std::make_unique<Thing>(Thing{"b"}));
    ASSERT_TRUE(a.valid());
    EXPECT_EQ(pool.get(a)->name, "a");
    EXPECT_EQ(pool.size(), 2);

    // Ownership comes back to the caller, so the thing outlives its place in the pool.
    const std::unique_ptr<Thing> gone = pool.remove(a);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->name, "a");
    EXPECT_EQ(pool.get(a), nullptr) << "stale at once, before the slot is used again";
    EXPECT_FALSE(pool.remove(a)) << "removing twice is harmless";

    const Handle<Thing> c = pool.add(std::make_unique<Thing>(Thing{"c"}));
    EXPECT_EQ(c.slot, a.slot) << "the freed slot is the next one used, else this proves nothing";
    // The slot number is the same, so the generation is what tells the old handle from the new
    // one.
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(pool.get(a), nullptr);
    EXPECT_EQ(pool.get(c)->name, "c");
    EXPECT_EQ(pool.get(b)->name, "b");
    // Two slots have been used, so this index lies outside the storage and must be refused before
    // any generation is compared.
    EXPECT_EQ(pool.get(Handle<Thing>(c.slot + 5, c.generation)), nullptr) << "a slot past the end";

    std::vector<std::string> order;
    pool.for_each([&order](Thing& t, Handle<Thing>) { order.push_back(t.name); });
    // c was added last but took a's slot, so it is visited before b.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b"})) << "slot order";
    EXPECT_EQ(pool.find_first([](const Thing& t) { return t.name == "b"; }), pool.get(b));
}

TEST(Slot_Pool, APoolThatOnlyPointsLeavesItsThingsAloneAndHandlesConvertOnlyUpward) {
    Special_Thing kept{{"kept"}};
    // The second parameter is what a slot stores. With a plain pointer, remove hands it back and
    // deletes nothing, so kept stays with the test.
    Slot_Pool<Thing, Thing*> pool;
    const Handle<Special_Thing> special(0, 0);
    const Handle<Thing> as_base = special;  // upward: allowed
    EXPECT_FALSE(as_base.valid());
    // Checked at compile time, because code that tried the conversion would not build.
    static_assert(!std::is_convertible_v<Handle<Thing>, Handle<Special_Thing>>, "never downward");
    const Handle<Thing> h = pool.add(&kept);
    EXPECT_EQ(pool.get(h), &kept);
    EXPECT_EQ(pool.remove(h), &kept);
    EXPECT_EQ(kept.name, "kept");
    EXPECT_EQ(pool.size(), 0);
}

}  // namespace
}  // namespace deuce
