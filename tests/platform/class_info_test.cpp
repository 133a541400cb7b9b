// Fields that are not direct members: a behaviour whose per-slot fields sit in an array of structs
// registers each slot's fields under its own scene-file names through a projection.
#include "platform/class_info.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/engine_fixture.h"

namespace deuce {
namespace {

// Each slot index pairs with one side name, Left for 0 and Right for 1. A third slot would need a
// longer array, a third name in describe and a higher loop bound there.
class Shelves : public Behaviour {
public:
    struct Slot {
        int price = 0;
        bool open = false;
        Object* lock = nullptr;
        Shelves* peer = nullptr;
        std::vector<int> steps;
    };
    static void describe(Describer<Shelves>& d) {
        const char* sides[] = {"Left", "Right"};
        // The describer keeps its own copy of each name.
        for (int i = 0; i < 2; ++i) {
            const std::string side = sides[i];
            // The index is captured by value because the projection is called long after this loop
            // has ended. The explicit reference return type matters too: without it the lambda
            // would hand back a copy and assign would have no field to write to. For i = 1 the
            // name is "Price_Right" and the target is slots[1].price.
            d.field(("Price_" + side).c_str(), [i](Shelves& s) -> int& { return s.slots[i].price; });
            d.field(("Open_" + side).c_str(), [i](Shelves& s) -> bool& { return s.slots[i].open; });
            d.field(("Lock_" + side).c_str(), [i](Shelves& s) -> Object*& { return s.slots[i].lock; });
            d.field(("Peer_" + side).c_str(), [i](Shelves& s) -> Shelves*& { return s.slots[i].peer; });
            d.field(("Steps_" + side).c_str(), [i](Shelves& s) -> std::vector<int>& { return s.slots[i].steps; });
        }
        // Member pointers keep working beside projections.
        d.field("Label", &Shelves::label);
    }
    Slot slots[2];
    std::string label;
};

// Resolves nothing: enough for fields that hold values.
class No_Objects : public Load_Context {
public:
    explicit No_Objects(Engine& e) : engine_(e) {}
    // Null for every path, so assigning text to a reference field through this context has to
    // fail.
    Object* resolve_object(std::string_view) override { return nullptr; }
    Engine& engine() override { return engine_; }

private:
    Engine& engine_;
};

TEST(Projected_Fields, EachSlotGetsItsOwnValuesAndReferences) {
    Test_Engine t;
    t.registry().add<Shelves>("Shelves");
    ASSERT_TRUE(t.load("projected_fields.xml"));
    const Shelves& shop = *t.find<Shelves>("Shop");
    EXPECT_EQ(shop.slots[0].price, 30);
    EXPECT_EQ(shop.slots[1].price, 45);
    // False, null and empty are also the defaults in Slot, so these checks mean something only
    // beside the other slot, which must hold a different value.
    EXPECT_FALSE(shop.slots[0].open);
    EXPECT_TRUE(shop.slots[1].open);
    EXPECT_EQ(shop.slots[0].lock, t.scene().find_path("Locks/Left"));
    EXPECT_EQ(shop.slots[1].lock, t.scene().find_path("Locks/Right"));
    EXPECT_EQ(shop.slots[0].peer, nullptr);
    EXPECT_EQ(shop.slots[1].peer, t.find<Shelves>("Other"));
    EXPECT_EQ(shop.slots[0].steps, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(shop.slots[1].steps.empty());
    EXPECT_EQ(shop.label, "corner shop");
}

TEST(Projected_Fields, KeepTheirKindAndRefuseBadText) {
    Test_Engine t;
    Class_Info info;
    // Fills a bare Class_Info directly, with no registry or scene, so the fields can be looked up
    // and assigned one at a time.
    Describer<Shelves> d(info);
    Shelves::describe(d);
    struct Case {
        const char* field;
        const char* type;
        bool is_reference;
    };
    const Case cases[] = {
        {"Price_Right", "int", false},    {"Open_Left", "bool", false},       {"Lock_Right", "object", true},
        {"Peer_Left", "component", true}, {"Steps_Right", "int list", false}, {"Label", "text", false},
    };
    for (const Case& c : cases) {
        const Field_Info* f = info.field(c.field);
        // Must stop the test, not just record a failure, because f is dereferenced next.
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->type, c.type) << c.field;
        EXPECT_EQ(f->is_reference, c.is_reference) << c.field;
    }

    Shelves s;
    No_Objects ctx(t.engine());
    std::string error;
    EXPECT_TRUE(info.field("Price_Right")->assign(s, "12", ctx, error));
    EXPECT_FALSE(info.field("Price_Left")->assign(s, "twelve", ctx, error));
    // The first entry is a valid number and the second is not; one bad entry refuses the whole
    // list.
    EXPECT_FALSE(info.field("Steps_Left")->assign(s, "1; x", ctx, error));
    EXPECT_FALSE(info.field("Lock_Left")->assign(s, "Nowhere", ctx, error));
    // All four calls share the error string, so this also shows that the latest failure replaces
    // earlier text.
    EXPECT_EQ(error, "no object at 'Nowhere'");
    EXPECT_EQ(s.slots[1].price, 12);
    EXPECT_EQ(s.slots[0].price, 0);  // each name writes its own slot only
}

}  // namespace
}  // namespace deuce
