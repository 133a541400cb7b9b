#pragma once
// The store scene: six categories (country, voice, weather, stadium, racket, ball), each with one
// item on show that the player steps through, previews, buys when it is not owned and chooses when
// it is. Coins, ownership and choices live in the preference store; the weather, stadium, racket
// and ball previews are drawn by the cosmetic appliers of the store scene. A purchase with too few
// coins moves nothing and says so, pointing to the store's free-coins video.
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace deuce {

template <class T>
class Describer;
class Ball_Selection;
class Countries_List;
class Image_Widget;
class Object;
class Racket_Selection;
class Stadium_Selection;
class Text;
class Weather_System;
struct Image;

class Store_Script : public Behaviour {
public:
    static void describe(Describer<Store_Script>& d);

    // The six categories, in the order the store starts them.
    enum class Category : int { Country = 0, Voice = 1, Weather = 2, Stadium = 3, Racket = 4, Ball = 5 };
    static constexpr int category_count = 6;

    // The item on show, the item chosen and the price of one category.
    int current(Category c) const { return shelves_[static_cast<int>(c)].current; }
    int selected(Category c) const { return shelves_[static_cast<int>(c)].selected; }
    int price(Category c) const { return shelves_[static_cast<int>(c)].price; }

    // Previews beside the shared fields of each category.
    Image_Widget* Im_Country = nullptr;
    Image_Widget* Image_Voice = nullptr;
    const Image* S_Male = nullptr;
    const Image* S_Female = nullptr;
    // WS and SS are handed over by the store scene's weather and stadium appliers when they are created.
    Weather_System* WS = nullptr;
    Stadium_Selection* SS = nullptr;
    Racket_Selection* RS = nullptr;
    Ball_Selection* BS = nullptr;
    // Pages and their tabs.
    Object* Panel_Racket = nullptr;
    Object* Panel_Team = nullptr;
    Object* Panel_Ball = nullptr;
    Image_Widget* Button_Racket = nullptr;
    Image_Widget* Button_Team = nullptr;
    Image_Widget* Button_Ball = nullptr;
    Color Col_Enable{1.0f};
    Color Col_Disable{0.6f, 0.6f, 0.6f, 1.0f};
    // Coins; also raised by the store's rewarded video, which writes the key itself.
    int Current_Money = 0;
    Text* T_Current_Money = nullptr;
    Object* Loading_Screen = nullptr;
    bool ResetAll = false;
    // Shown when a purchase finds too few coins: how many are missing, and the way to free coins.
    Object* Panel_Not_Enough_Coins = nullptr;
    Text* T_Not_Enough_Coins = nullptr;

    // Controls.
    void OnNext_Country();
    void OnPrevious_Country();
    void OnSelect_Country();
    void OnPurchase_Country();
    void OnSwitch_Voice();
    void OnSelect_Voice();
    void OnPurchase_Voice();
    void OnNext_Weather();
    void OnPrevious_Weather();
    void OnSelect_Weather();
    void OnPurchase_Weather();
    void OnNext_Stadium();
    void OnPrevious_Stadium();
    void OnSelect_Stadium();
    void OnPurchase_Stadium();
    void OnNext_Racket();
    void OnPrevious_Racket();
    void OnSelect_Racket();
    void OnPurchase_Racket();
    void OnNext_Ball();
    void OnPrevious_Ball();
    void OnSelect_Ball();
    void OnPurchase_Ball();
    void Set_Panel_Raket();
    void Set_Panel_Team();
    void Set_Panel_Ball();
    void OnMainMenu();
    // The not-enough-coins panel's close control (and its video control, after it asks for the video).
    void OnClose_Not_Enough_Coins();

    // Number of items the store steps through (0 while the list that holds them is missing).
    int item_count(Category c) const;
    // Refresh of one category: name, preview and display state of the item on show.
    void refresh(Category c);

protected:
    void start() override;
    void update() override;

private:
    // The authored fields and the state of one category, so that one set of steps serves all six.
    struct Shelf {
        int current = 0;   // the item on show
        int selected = 0;  // the item chosen, stored under the category's choice key
        int price = 0;
        Object* lock = nullptr;
        Object* select_button = nullptr;
        Object* purchase_button = nullptr;
        Text* price_line = nullptr;
        Text* name_line = nullptr;  // voice, weather and stadium only
    };
    Shelf& shelf(Category c) { return shelves_[static_cast<int>(c)]; }
    void show_item(Category c);  // name line and preview of the item on show
    void step(Category c, int delta);
    void choose(Category c);
    void purchase(Category c);
    void show_page(Object* page, Image_Widget* tab);
    void Reset_Now();
    void Show_Menu_Now();
    Countries_List* countries();

    Shelf shelves_[category_count];
    Countries_List* countries_ = nullptr;
    int country_count_ = 0;
    int shown_money_ = -1;  // the coin line is rewritten only when the coins change
    bool shown_money_valid_ = false;
    bool logged_range_[category_count] = {};
    bool logged_coins_ = false;
};

}  // namespace deuce
