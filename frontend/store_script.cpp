#include "frontend/store_script.h"

#include <string>

#include "frontend/ball_selection.h"
#include "frontend/coins.h"
#include "frontend/item_index.h"
#include "frontend/racket_selection.h"
#include "frontend/stadium_selection.h"
#include "frontend/weather_system.h"
#include "match/countries_list.h"
#include "match/main_camera.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace deuce {

namespace {

constexpr float loading_delay = 0.2f;  // seconds of game time under the loading screen
constexpr int menu_scene = 1;
constexpr int voice_count = 2;
// The order in which the store starts its categories.
constexpr Store_Script::Category all_categories[] = {Store_Script::Category::Country, Store_Script::Category::Voice,
                                                     Store_Script::Category::Weather, Store_Script::Category::Stadium,
                                                     Store_Script::Category::Racket,  Store_Script::Category::Ball};

std::string owned_key(const char* prefix, int index) { return prefix + std::to_string(index); }

void set_active(Object* o, bool active) {
    if (o) o->set_active(active);
}

void set_text(Text* t, std::string text) {
    if (t) t->text = std::move(text);
}

}  // namespace

void Store_Script::describe(Describer<Store_Script>& d) {
    d.field("Im_Country", &Store_Script::Im_Country);
    d.field("Current_Country", &Store_Script::Current_Country);
    d.field("Selected_Country", &Store_Script::Selected_Country);
    d.field("Price_Country", &Store_Script::Price_Country);
    d.field("Lock_Country", &Store_Script::Lock_Country);
    d.field("Button_Country_Select", &Store_Script::Button_Country_Select);
    d.field("Button_Country_Purchase", &Store_Script::Button_Country_Purchase);
    d.field("T_Price_Country", &Store_Script::T_Price_Country);
    d.field("T_Voice", &Store_Script::T_Voice);
    d.field("T_Price_Voice", &Store_Script::T_Price_Voice);
    d.field("Price_Voice", &Store_Script::Price_Voice);
    d.field("Selected_Voice", &Store_Script::Selected_Voice);
    d.field("Current_Voice", &Store_Script::Current_Voice);
    d.field("Button_Purchase_Voice", &Store_Script::Button_Purchase_Voice);
    d.field("Button_Select_Voice", &Store_Script::Button_Select_Voice);
    d.field("Lock_Voice", &Store_Script::Lock_Voice);
    d.field("Image_Voice", &Store_Script::Image_Voice);
    d.custom("S_Male", "picture", [](Store_Script& s, std::string_view text, Load_Context& ctx, std::string& error) {
        return assign_texture(s.S_Male, text, ctx, error);
    });
    d.custom("S_Female", "picture", [](Store_Script& s, std::string_view text, Load_Context& ctx, std::string& error) {
        return assign_texture(s.S_Female, text, ctx, error);
    });
    d.field("Price_Weather", &Store_Script::Price_Weather);
    d.field("Current_Weather", &Store_Script::Current_Weather);
    d.field("Selected_Weather", &Store_Script::Selected_Weather);
    d.field("T_Weather", &Store_Script::T_Weather);
    d.field("T_Price_Weather", &Store_Script::T_Price_Weather);
    d.field("Button_Select_Weather", &Store_Script::Button_Select_Weather);
    d.field("Button_Purchase_Weather", &Store_Script::Button_Purchase_Weather);
    d.field("Lock_Weather", &Store_Script::Lock_Weather);
    d.field("Price_Stadium", &Store_Script::Price_Stadium);
    d.field("Current_Stadium", &Store_Script::Current_Stadium);
    d.field("Selected_Stadium", &Store_Script::Selected_Stadium);
    d.field("T_Stadium", &Store_Script::T_Stadium);
    d.field("T_Price_Stadium", &Store_Script::T_Price_Stadium);
    d.field("Button_Select_Stadium", &Store_Script::Button_Select_Stadium);
    d.field("Button_Purchase_Stadium", &Store_Script::Button_Purchase_Stadium);
    d.field("Lock_Stadium", &Store_Script::Lock_Stadium);
    d.field("RS", &Store_Script::RS);
    d.field("Price_Racket", &Store_Script::Price_Racket);
    d.field("Current_Racket", &Store_Script::Current_Racket);
    d.field("Selected_Racket", &Store_Script::Selected_Racket);
    d.field("T_Price_Racket", &Store_Script::T_Price_Racket);
    d.field("Button_Select_Racket", &Store_Script::Button_Select_Racket);
    d.field("Button_Purchase_Racket", &Store_Script::Button_Purchase_Racket);
    d.field("Lock_Racket", &Store_Script::Lock_Racket);
    d.field("BS", &Store_Script::BS);
    d.field("Price_Ball", &Store_Script::Price_Ball);
    d.field("Current_Ball", &Store_Script::Current_Ball);
    d.field("Selected_Ball", &Store_Script::Selected_Ball);
    d.field("T_Price_Ball", &Store_Script::T_Price_Ball);
    d.field("Button_Select_Ball", &Store_Script::Button_Select_Ball);
    d.field("Button_Purchase_Ball", &Store_Script::Button_Purchase_Ball);
    d.field("Lock_Ball", &Store_Script::Lock_Ball);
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

Store_Script::View Store_Script::view(Category c) {
    switch (c) {
        case Category::Country:
            return View{.what = "country",
                        .choice_key = "Country_Player",
                        .owned_prefix = "IsPurchase_Country_",
                        .current = &Current_Country,
                        .selected = &Selected_Country,
                        .price = Price_Country,
                        .lock = Lock_Country,
                        .select_button = Button_Country_Select,
                        .purchase_button = Button_Country_Purchase,
                        .price_line = T_Price_Country};
        case Category::Voice:
            return View{.what = "voice",
                        .choice_key = "Voice_Type",
                        .owned_prefix = "IsPurchase_Voice_",
                        .current = &Current_Voice,
                        .selected = &Selected_Voice,
                        .price = Price_Voice,
                        .lock = Lock_Voice,
                        .select_button = Button_Select_Voice,
                        .purchase_button = Button_Purchase_Voice,
                        .price_line = T_Price_Voice};
        case Category::Weather:
            return View{.what = "weather",
                        .choice_key = "Selected_Weather",
                        .owned_prefix = "IsPurchase_Weather_",
                        .current = &Current_Weather,
                        .selected = &Selected_Weather,
                        .price = Price_Weather,
                        .lock = Lock_Weather,
                        .select_button = Button_Select_Weather,
                        .purchase_button = Button_Purchase_Weather,
                        .price_line = T_Price_Weather};
        case Category::Stadium:
            return View{.what = "stadium",
                        .choice_key = "Selected_Stadium",
                        .owned_prefix = "IsPurchase_Stadium_",
                        .current = &Current_Stadium,
                        .selected = &Selected_Stadium,
                        .price = Price_Stadium,
                        .lock = Lock_Stadium,
                        .select_button = Button_Select_Stadium,
                        .purchase_button = Button_Purchase_Stadium,
                        .price_line = T_Price_Stadium};
        case Category::Racket:
            return View{.what = "racket",
                        .choice_key = "Selected_Racket",
                        .owned_prefix = "IsPurchase_Racket_",
                        .current = &Current_Racket,
                        .selected = &Selected_Racket,
                        .price = Price_Racket,
                        .lock = Lock_Racket,
                        .select_button = Button_Select_Racket,
                        .purchase_button = Button_Purchase_Racket,
                        .price_line = T_Price_Racket};
        case Category::Ball:
            break;
    }
    return View{.what = "ball",
                .choice_key = "Selected_Ball",
                .owned_prefix = "IsPurchase_Ball_",
                .current = &Current_Ball,
                .selected = &Selected_Ball,
                .price = Price_Ball,
                .lock = Lock_Ball,
                .select_button = Button_Select_Ball,
                .purchase_button = Button_Purchase_Ball,
                .price_line = T_Price_Ball};
}

Countries_List* Store_Script::countries() {
    if (!CL) CL = main_camera_component<Countries_List>(scene());
    return CL;
}

int Store_Script::item_count(Category c) const {
    switch (c) {
        case Category::Country:
            return CL ? static_cast<int>(CL->Country_Names.size()) : 0;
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
    if (ResetAll) Reset_Now();
    Prefs& prefs = engine().prefs();
    Current_Money = read_coins(prefs, logged_coins_);
    CL = countries();
    L = item_count(Category::Country);
    // Item 0 of every category is owned from the first opening on; one save for all six.
    for (Category c : all_categories) prefs.write_int(owned_key(view(c).owned_prefix, 0), 1);
    prefs.save();
    for (Category c : all_categories) {
        const View v = view(c);
        const int stored = prefs.read_int(v.choice_key, 0);
        const int chosen = item_in_range(stored, item_count(c), v.what, logged_range_[static_cast<int>(c)]);
        *v.current = chosen;
        *v.selected = chosen;
        refresh(c);
    }
    Set_Panel_Raket();
}

void Store_Script::update() {
    // Coins added from elsewhere (the rewarded video) show at once; the text changes only with them.
    if (shown_money_valid_ && shown_money_ == Current_Money) return;
    shown_money_ = Current_Money;
    shown_money_valid_ = true;
    set_text(T_Current_Money, "You Have $" + std::to_string(Current_Money));
}

void Store_Script::show_item(Category c) {
    switch (c) {
        case Category::Country:
            if (Im_Country && CL && Current_Country >= 0 &&
                Current_Country < static_cast<int>(CL->Country_Sprites.size()))
                Im_Country->picture = CL->flag(Current_Country, "store");
            break;
        case Category::Voice:
            set_text(T_Voice, Current_Voice != 0 ? "Voice : Female" : "Voice : Male");
            if (Image_Voice) Image_Voice->picture = Current_Voice != 0 ? S_Female : S_Male;
            break;
        case Category::Weather:
            set_text(T_Weather, "Weather " + std::to_string(Current_Weather + 1));
            if (WS) {
                WS->WeatherNumber = Current_Weather;
                WS->Set_Weather();
            }
            break;
        case Category::Stadium:
            set_text(T_Stadium, "Stadium " + std::to_string(Current_Stadium + 1));
            if (SS) {
                SS->Current_Stadium = Current_Stadium;
                SS->Set_Stadium();
            }
            break;
        case Category::Racket:
            if (RS) {
                RS->Current_Racket = Current_Racket;
                RS->Set_Racket();
            }
            break;
        case Category::Ball:
            if (BS) {
                BS->Current_Ball = Current_Ball;
                BS->Set_Ball();
            }
            break;
    }
}

void Store_Script::refresh(Category c) {
    show_item(c);
    const View v = view(c);
    const bool chosen = *v.current == *v.selected;
    // Owned only for exactly 1.
    const bool owned = engine().prefs().read_int(owned_key(v.owned_prefix, *v.current), 0) == 1;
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

void Store_Script::step(Category c, int delta) {
    const int count = item_count(c);
    if (count <= 0) return;
    const View v = view(c);
    int next = *v.current + delta;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    *v.current = next;
    refresh(c);
}

void Store_Script::choose(Category c) {
    const View v = view(c);
    *v.selected = *v.current;
    Prefs& prefs = engine().prefs();
    prefs.write_int(v.choice_key, *v.selected);
    prefs.save();
    refresh(c);
}

void Store_Script::purchase(Category c) {
    const View v = view(c);
    if (Current_Money < v.price) {
        // Nothing moves and nothing is written; the player is told why, and where free coins are.
        set_text(T_Not_Enough_Coins, "You need $" + std::to_string(v.price - Current_Money) +
                                         " more.\nWatch a short video for free coins.");
        set_active(Panel_Not_Enough_Coins, true);
        return;
    }
    Current_Money -= v.price;
    Prefs& prefs = engine().prefs();
    prefs.write_int("Current_Money", Current_Money);
    prefs.write_int(owned_key(v.owned_prefix, *v.current), 1);
    // Coins and ownership commit together: a crash cannot take the coins without the item.
    prefs.save();
    refresh(c);
}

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

void Store_Script::show_page(Object* page, Image_Widget* tab) {
    Object* pages[] = {Panel_Racket, Panel_Team, Panel_Ball};
    Image_Widget* tabs[] = {Button_Racket, Button_Team, Button_Ball};
    for (Object* p : pages) set_active(p, p == page);
    for (Image_Widget* t : tabs)
        if (t) t->color = t == tab ? Col_Enable : Col_Disable;
}

void Store_Script::Set_Panel_Raket() { show_page(Panel_Racket, Button_Racket); }
void Store_Script::Set_Panel_Team() { show_page(Panel_Team, Button_Team); }
void Store_Script::Set_Panel_Ball() { show_page(Panel_Ball, Button_Ball); }

void Store_Script::OnMainMenu() {
    set_active(Loading_Screen, true);
    invoke("Show_Menu_Now", loading_delay);
}

void Store_Script::Show_Menu_Now() { engine().load_scene(menu_scene); }

void Store_Script::OnClose_Not_Enough_Coins() { set_active(Panel_Not_Enough_Coins, false); }

void Store_Script::Reset_Now() {
    // Ownership of every item but the first, in the store's reset order; the choices stay.
    constexpr Category order[] = {Category::Ball,  Category::Racket,  Category::Country,
                                  Category::Voice, Category::Weather, Category::Stadium};
    countries();
    Prefs& prefs = engine().prefs();
    for (Category c : order) {
        const View v = view(c);
        const int count = item_count(c);
        for (int n = 1; n < count; ++n) prefs.write_int(owned_key(v.owned_prefix, n), 0);
    }
    prefs.write_int("Current_Money", start_coins);
    prefs.save();
}

}  // namespace deuce
