/*
 * Runs the store: six categories of items, each a shelf holding the item on show, the selected
 * one, a price and its widgets. The buttons end in step(), choose() or purchase(), which work on
 * any category and finish with refresh(), so picture, price line and buttons agree. The row for
 * each category in category_names supplies its preference keys and field names. Previews are shown
 * by the selection behaviours, which need to be linked before start() counts their items.
 * Ownership, choices and coins live in the preference store; Current_Money is the working copy of
 * the balance.
 */
#include "frontend/store_script.h"

#include <string>

#include "frontend/ball_selection.h"
#include "frontend/coins.h"
#include "frontend/item_index.h"
#include "frontend/loading_bar.h"
#include "frontend/racket_selection.h"
#include "frontend/stadium_selection.h"
#include "frontend/weather_system.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "game/scenes.h"
#include "match/countries_list.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

// The voices have no list to count, so their number stands here; show_item() tells apart just 0
// and the rest, and a third voice would need a case there.
constexpr int voice_count = 2;
using Category = Store_Script::Category;

// The order in which the store starts its categories.
constexpr Category all_categories[] = {Category::Country, Category::Voice,  Category::Weather,
                                       Category::Stadium, Category::Racket, Category::Ball};

// What a category is called in the log and the preference store, and the scene-file names of its
// fields (irregular, as the scene files have them; nullptr where it has no such field).
struct Category_Names {
    // Also serves as the item's name in the message about a stored choice out of range.
    const char* what;
    std::string_view choice_key;
    const char* owned_prefix;
    const char* current;
    const char* selected;
    const char* price;
    const char* lock;
    const char* select_button;
    const char* purchase_button;
    const char* price_line;
    const char* name_line;
};

// Rows are looked up by the enum's value, so their order must follow Category. The keys and
// prefixes name data already saved on players' devices: changing one would lose the choice or the
// purchases kept under it.
constexpr Category_Names category_names[Store_Script::category_count] = {
    {"country", keys::country_player, "IsPurchase_Country_", "Current_Country", "Selected_Country", "Price_Country",
     "Lock_Country", "Button_Country_Select", "Button_Country_Purchase", "T_Price_Country", nullptr},
    {"voice", keys::voice_type, "IsPurchase_Voice_", "Current_Voice", "Selected_Voice", "Price_Voice", "Lock_Voice",
     "Button_Select_Voice", "Button_Purchase_Voice", "T_Price_Voice", "T_Voice"},
    {"weather", keys::selected_weather, "IsPurchase_Weather_", "Current_Weather", "Selected_Weather", "Price_Weather",
     "Lock_Weather", "Button_Select_Weather", "Button_Purchase_Weather", "T_Price_Weather", "T_Weather"},
    {"stadium", keys::selected_stadium, "IsPurchase_Stadium_", "Current_Stadium", "Selected_Stadium", "Price_Stadium",
     "Lock_Stadium", "Button_Select_Stadium", "Button_Purchase_Stadium", "T_Price_Stadium", "T_Stadium"},
    {"racket", keys::selected_racket, "IsPurchase_Racket_", "Current_Racket", "Selected_Racket", "Price_Racket",
     "Lock_Racket", "Button_Select_Racket", "Button_Purchase_Racket", "T_Price_Racket", nullptr},
    {"ball", keys::selected_ball, "IsPurchase_Ball_", "Current_Ball", "Selected_Ball", "Price_Ball", "Lock_Ball",
     "Button_Select_Ball", "Button_Purchase_Ball", "T_Price_Ball", nullptr},
};

const Category_Names& names_of(Category c) { return category_names[static_cast<int>(c)]; }

// The index is appended as it is, counted from 0: "IsPurchase_Ball_" and 3 give
// "IsPurchase_Ball_3".
std::string owned_key(const char* prefix, int index) { return prefix + std::to_string(index); }

// Lets the scene leave a panel, lock or button unset; the same holds for the texts below.
void set_active(Object* o, bool active) {
    if (o) o->set_active(active);
}

void set_text(Text* t, std::string text) {
    if (t) t->text = std::move(text);
}

}  // namespace

// The shelves' fields are registered from the name table, so one loop covers all six categories.
// Each accessor captures the index by value, because it is used after the loop has ended.
void Store_Script::describe(Describer<Store_Script>& d) {
    for (int i = 0; i < category_count; ++i) {
        const Category_Names& n = category_names[i];
        d.field(n.current, [i](Store_Script& s) -> int& { return s.shelves_[i].current; });
        d.field(n.selected, [i](Store_Script& s) -> int& { return s.shelves_[i].selected; });
        d.field(n.price, [i](Store_Script& s) -> int& { return s.shelves_[i].price; });
        d.field(n.lock, [i](Store_Script& s) -> Object*& { return s.shelves_[i].lock; });
        d.field(n.select_button, [i](Store_Script& s) -> Object*& { return s.shelves_[i].select_button; });
        d.field(n.purchase_button, [i](Store_Script& s) -> Object*& { return s.shelves_[i].purchase_button; });
        d.field(n.price_line, [i](Store_Script& s) -> Text*& { return s.shelves_[i].price_line; });
        // Country, racket and ball have no name line, and their null name must not be registered.
        if (n.name_line) d.field(n.name_line, [i](Store_Script& s) -> Text*& { return s.shelves_[i].name_line; });
    }
    d.field("Im_Country", &Store_Script::Im_Country);
    d.field("Image_Voice", &Store_Script::Image_Voice);
    d.custom("S_Male", "picture", [](Store_Script& s, std::string_view text, Load_Context& ctx, std::string& error) {
        return assign_texture(s.S_Male, text, ctx, error);
    });
    d.custom("S_Female", "picture", [](Store_Script& s, std::string_view text, Load_Context& ctx, std::string& error) {
        return assign_texture(s.S_Female, text, ctx, error);
    });
    d.field("RS", &Store_Script::RS);
    d.field("BS", &Store_Script::BS);
    d.field("Panel_Racket", &Store_Script::Panel_Racket);
    d.field("Panel_Team", &Store_Script::Panel_Team);
    d.field("Panel_Ball", &Store_Script::Panel_Ball);
    d.field("Button_Racket", &Store_Script::Button_Racket);
    d.field("Button_Team", &Store_Script::Button_Team);
    d.field("Button_Ball", &Store_Script::Button_Ball);
    d.field("Col_Enable", &Store_Script::Col_Enable);
    d.field("Col_Disable", &Store_Script::Col_Disable);
    d.field("Current_Money", &Store_Script::Current_Money);
    d.field("T_Current_Money", &Store_Script::T_Current_Money);
    d.field("Loading_Screen", &Store_Script::Loading_Screen);
    d.field("ResetAll", &Store_Script::ResetAll);
    d.field("Panel_Not_Enough_Coins", &Store_Script::Panel_Not_Enough_Coins);
    d.field("T_Not_Enough_Coins", &Store_Script::T_Not_Enough_Coins);

    d.op("OnNext_Country", &Store_Script::OnNext_Country);
    d.op("OnPrevious_Country", &Store_Script::OnPrevious_Country);
    d.op("OnSelect_Country", &Store_Script::OnSelect_Country);
    d.op("OnPurchase_Country", &Store_Script::OnPurchase_Country);
    d.op("OnSwitch_Voice", &Store_Script::OnSwitch_Voice);
    d.op("OnSelect_Voice", &Store_Script::OnSelect_Voice);
    d.op("OnPurchase_Voice", &Store_Script::OnPurchase_Voice);
    d.op("OnNext_Weather", &Store_Script::OnNext_Weather);
    d.op("OnPrevious_Weather", &Store_Script::OnPrevious_Weather);
    d.op("OnSelect_Weather", &Store_Script::OnSelect_Weather);
    d.op("OnPurchase_Weather", &Store_Script::OnPurchase_Weather);
    d.op("OnNext_Stadium", &Store_Script::OnNext_Stadium);
    d.op("OnPrevious_Stadium", &Store_Script::OnPrevious_Stadium);
    d.op("OnSelect_Stadium", &Store_Script::OnSelect_Stadium);
    d.op("OnPurchase_Stadium", &Store_Script::OnPurchase_Stadium);
    d.op("OnNext_Racket", &Store_Script::OnNext_Racket);
    d.op("OnPrevious_Racket", &Store_Script::OnPrevious_Racket);
    d.op("OnSelect_Racket", &Store_Script::OnSelect_Racket);
    d.op("OnPurchase_Racket", &Store_Script::OnPurchase_Racket);
    d.op("OnNext_Ball", &Store_Script::OnNext_Ball);
    d.op("OnPrevious_Ball", &Store_Script::OnPrevious_Ball);
    d.op("OnSelect_Ball", &Store_Script::OnSelect_Ball);
    d.op("OnPurchase_Ball", &Store_Script::OnPurchase_Ball);
    d.op("Set_Panel_Raket", &Store_Script::Set_Panel_Raket);
    d.op("Set_Panel_Team", &Store_Script::Set_Panel_Team);
    d.op("Set_Panel_Ball", &Store_Script::Set_Panel_Ball);
    d.op("OnMainMenu", &Store_Script::OnMainMenu);
    d.op("OnClose_Not_Enough_Coins", &Store_Script::OnClose_Not_Enough_Coins);
    d.op("Show_Menu_Now", &Store_Script::Show_Menu_Now);
}

// Looks the list up on first use and keeps it. While it is not found, each call searches again.
Countries_List* Store_Script::countries() {
    if (!countries_) countries_ = main_camera_component<Countries_List>(scene());
    return countries_;
}

// Reads countries_ directly, being const, so countries() has to run first or the country count is
// 0. A selection behaviour that is not linked also counts as an empty category, which step() then
// ignores.
int Store_Script::item_count(Category c) const {
    switch (c) {
        case Category::Country:
            return countries_ ? static_cast<int>(countries_->Country_Names.size()) : 0;
        case Category::Voice:
            return voice_count;
        case Category::Weather:
            return WS ? static_cast<int>(WS->Mat_Sky.size()) : 0;
        case Category::Stadium:
            return SS ? static_cast<int>(SS->Tex_Ground.size()) : 0;
        case Category::Racket:
            return RS ? static_cast<int>(RS->Tex_Racket.size()) : 0;
        case Category::Ball:
            return BS ? static_cast<int>(BS->Tex_Balls.size()) : 0;
    }
    return 0;
}

void Store_Script::start() {
    // Comes before the coins are read, so that the balance below is the one the reset has just
    // written.
    if (ResetAll) Reset_Now();
    Prefs& prefs = engine().prefs();
    Current_Money = read_coins(prefs, logged_coins_);
    // Needed before any count of countries, since item_count() does not look the list up itself.
    countries_ = countries();
    country_count_ = item_count(Category::Country);
    // Item 0 of every category is owned from the first opening on; one save for all six.
    for (Category c : all_categories) prefs.write_int(owned_key(names_of(c).owned_prefix, 0), 1);
    prefs.save();
    // Runs after the ownership writes because refresh() reads those keys to decide which button to
    // show.
    for (Category c : all_categories) {
        const Category_Names& n = names_of(c);
        const int stored = prefs.read_int(n.choice_key, 0);
        // The stored choice may point past a list that has become shorter, so it is checked before
        // it is used as an index.
        const int chosen = item_in_range(stored, item_count(c), n.what, logged_range_[static_cast<int>(c)]);
        // The store opens on the player's own choice: with both indexes equal, refresh() shows
        // "Selected" and no button.
        shelf(c).current = chosen;
        shelf(c).selected = chosen;
        refresh(c);
    }
    Set_Panel_Raket();
}

// The flag forces the first write, even when the balance happens to equal the initial
// shown_money_. purchase() relies on this method for the new balance and does not touch the text
// itself.
void Store_Script::update() {
    // Coins added from elsewhere (the rewarded video) show at once; the text changes only with them.
    if (shown_money_valid_ && shown_money_ == Current_Money) return;
    shown_money_ = Current_Money;
    shown_money_valid_ = true;
    set_text(T_Current_Money, "You Have $" + std::to_string(Current_Money));
}

// Shows the shelf's current item as a preview only; nothing is stored, so stepping through items
// leaves the player's choice alone.
void Store_Script::show_item(Category c) {
    const int item = shelf(c).current;
    Text* name_line = shelf(c).name_line;
    switch (c) {
        case Category::Country:
            // The count comes from the country names but the picture from the sprites, so the
            // index is checked against the second list too. Without a sprite the previous flag
            // stays.
            if (Im_Country && countries_ && item >= 0 && item < static_cast<int>(countries_->Country_Sprites.size()))
                Im_Country->picture = countries_->flag(item, "store");
            break;
        case Category::Voice:
            set_text(name_line, item != 0 ? "Voice : Female" : "Voice : Male");
            if (Image_Voice) Image_Voice->picture = item != 0 ? S_Female : S_Male;
            break;
        case Category::Weather:
            // Names count from 1 while items count from 0: item 0 is shown as "Weather 1".
            set_text(name_line, "Weather " + std::to_string(item + 1));
            if (WS) {
                WS->WeatherNumber = item;
                WS->Set_Weather();
            }
            break;
        case Category::Stadium:
            set_text(name_line, "Stadium " + std::to_string(item + 1));
            if (SS) {
                // The index has to be set before the call, which reads it to pick the textures.
                // The stadium behaviour restores the stored choice when it is destroyed, so a
                // preview needs no undoing here.
                SS->Current_Stadium = item;
                SS->Set_Stadium();
            }
            break;
        case Category::Racket:
            if (RS) {
                RS->Current_Racket = item;
                RS->Set_Racket();
            }
            break;
        case Category::Ball:
            if (BS) {
                BS->Current_Ball = item;
                BS->Set_Ball();
            }
            break;
    }
}

// Puts a shelf in one of three states: selected, owned or for sale. Each branch sets both buttons,
// the price line and the lock, so nothing is left over from the item shown before.
void Store_Script::refresh(Category c) {
    show_item(c);
    const Shelf& v = shelf(c);
    const bool chosen = v.current == v.selected;
    // Owned only for exactly 1.
    const bool owned = engine().prefs().read_int(owned_key(names_of(c).owned_prefix, v.current), 0) == 1;
    // Tested before ownership, so the selected item offers no button whatever its ownership key
    // holds.
    if (chosen) {
        set_active(v.purchase_button, false);
        set_active(v.select_button, false);
        set_text(v.price_line, "Selected");
        set_active(v.lock, false);
    } else if (owned) {
        set_active(v.purchase_button, false);
        set_active(v.select_button, true);
        set_text(v.price_line, "");
        set_active(v.lock, false);
    } else {
        set_active(v.purchase_button, true);
        set_active(v.select_button, false);
        set_text(v.price_line, "$" + std::to_string(v.price));
        set_active(v.lock, true);
    }
}

// Moves one item along and wraps at both ends: with five items, 4 + 1 becomes 0 and 0 - 1 becomes
// 4. An overshoot lands on the far end however large it is, so this suits steps of 1 or -1. An
// empty category is left as it is.
void Store_Script::step(Category c, int delta) {
    const int count = item_count(c);
    if (count <= 0) return;
    int next = shelf(c).current + delta;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    shelf(c).current = next;
    refresh(c);
}

// Expects the item on show to be owned: there is no test here, and refresh() offers the select
// button only for an owned item. The refresh at the end then hides that button.
void Store_Script::choose(Category c) {
    Shelf& v = shelf(c);
    v.selected = v.current;
    Prefs& prefs = engine().prefs();
    prefs.write_int(names_of(c).choice_key, v.selected);
    prefs.save();
    refresh(c);
}

// Expects an item not yet owned, as refresh() shows the purchase button only then. The price
// belongs to the shelf, so all items of a category cost the same.
void Store_Script::purchase(Category c) {
    const Shelf& v = shelf(c);
    // Having exactly the price is enough: 500 coins buy an item at 500 and leave 0. With 300 coins
    // the message asks for 200 more.
    if (Current_Money < v.price) {
        // Nothing moves and nothing is written; the player is told why, and where free coins are.
        set_text(T_Not_Enough_Coins, "You need $" + std::to_string(v.price - Current_Money) +
                                         " more.\nWatch a short video for free coins.");
        set_active(Panel_Not_Enough_Coins, true);
        return;
    }
    // The price is known to be covered here, so with a price of 0 or more the balance cannot fall
    // below zero.
    Current_Money -= v.price;
    Prefs& prefs = engine().prefs();
    prefs.write_int(keys::current_money, Current_Money);
    prefs.write_int(owned_key(names_of(c).owned_prefix, v.current), 1);
    // Coins and ownership commit together: a crash cannot take the coins without the item.
    prefs.save();
    // Buying does not select: the shelf goes from its price to the select button, and the stored
    // choice changes only in choose().
    refresh(c);
}

// The handlers from here to the ball's hold no logic, so a change to stepping, choosing or buying
// is made once for all categories.
void Store_Script::OnNext_Country() { step(Category::Country, 1); }
void Store_Script::OnPrevious_Country() { step(Category::Country, -1); }
void Store_Script::OnSelect_Country() { choose(Category::Country); }
void Store_Script::OnPurchase_Country() { purchase(Category::Country); }
// Two voices: the switch alternates and has no step back.
void Store_Script::OnSwitch_Voice() { step(Category::Voice, 1); }
void Store_Script::OnSelect_Voice() { choose(Category::Voice); }
void Store_Script::OnPurchase_Voice() { purchase(Category::Voice); }
void Store_Script::OnNext_Weather() { step(Category::Weather, 1); }
void Store_Script::OnPrevious_Weather() { step(Category::Weather, -1); }
void Store_Script::OnSelect_Weather() { choose(Category::Weather); }
void Store_Script::OnPurchase_Weather() { purchase(Category::Weather); }
void Store_Script::OnNext_Stadium() { step(Category::Stadium, 1); }
void Store_Script::OnPrevious_Stadium() { step(Category::Stadium, -1); }
void Store_Script::OnSelect_Stadium() { choose(Category::Stadium); }
void Store_Script::OnPurchase_Stadium() { purchase(Category::Stadium); }
void Store_Script::OnNext_Racket() { step(Category::Racket, 1); }
void Store_Script::OnPrevious_Racket() { step(Category::Racket, -1); }
void Store_Script::OnSelect_Racket() { choose(Category::Racket); }
void Store_Script::OnPurchase_Racket() { purchase(Category::Racket); }
void Store_Script::OnNext_Ball() { step(Category::Ball, 1); }
void Store_Script::OnPrevious_Ball() { step(Category::Ball, -1); }
void Store_Script::OnSelect_Ball() { choose(Category::Ball); }
void Store_Script::OnPurchase_Ball() { purchase(Category::Ball); }

// Pages and tabs are matched by pointer, so the arguments have to be members of these two lists.
// Each call sets all three of both, which leaves one page open and one tab lit whatever was
// showing before.
void Store_Script::show_page(Object* page, Image_Widget* tab) {
    Object* pages[] = {Panel_Racket, Panel_Team, Panel_Ball};
    Image_Widget* tabs[] = {Button_Racket, Button_Team, Button_Ball};
    for (Object* p : pages) set_active(p, p == page);
    for (Image_Widget* t : tabs)
        if (t) t->color = t == tab ? Col_Enable : Col_Disable;
}

// Also called at the end of start(), which makes the racket page the one the store opens on.
void Store_Script::Set_Panel_Raket() { show_page(Panel_Racket, Button_Racket); }
void Store_Script::Set_Panel_Team() { show_page(Panel_Team, Button_Team); }
void Store_Script::Set_Panel_Ball() { show_page(Panel_Ball, Button_Ball); }

// The loading screen goes up first and the scene change waits for loading_delay, so the screen has
// time to appear. The string must match the name describe() registers for Show_Menu_Now.
void Store_Script::OnMainMenu() {
    set_active(Loading_Screen, true);
    invoke("Show_Menu_Now", loading_delay);
}

void Store_Script::Show_Menu_Now() { engine().load_scene(scenes::main_menu); }

// Just hides the message: the refused purchase changed nothing that would need putting back.
void Store_Script::OnClose_Not_Enough_Coins() { set_active(Panel_Not_Enough_Coins, false); }

// Runs from start() when ResetAll is set, so it repeats at each opening of the store while that
// stays on.
void Store_Script::Reset_Now() {
    // Ownership of every item but the first, in the store's reset order; the choices stay.
    constexpr Category order[] = {Category::Ball,  Category::Racket,  Category::Country,
                                  Category::Voice, Category::Weather, Category::Stadium};
    // Called for its effect of filling countries_; otherwise item_count() would give 0 and the
    // countries would keep their ownership.
    countries();
    Prefs& prefs = engine().prefs();
    for (Category c : order) {
        const int count = item_count(c);
        // Starts at 1 to leave the first item alone: with four items, keys 1 to 3 are set to 0,
        // which refresh() takes as not owned.
        for (int n = 1; n < count; ++n) prefs.write_int(owned_key(names_of(c).owned_prefix, n), 0);
    }
    prefs.write_int(keys::current_money, start_coins);
    // One save covers the ownership and the coins, so they are committed together.
    prefs.save();
}

}  // namespace deuce
