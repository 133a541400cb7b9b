// The store scene through its real controls: the three display states of every category, buying
// and choosing, the reset switch, the coin line and the previews the appliers draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ball_selection.h"
#include "frontend/racket_selection.h"
#include "frontend/stadium_selection.h"
#include "frontend/store_script.h"
#include "frontend/weather_system.h"
#include "platform/image.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/prefs.h"
#include "platform/render_settings.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// One category as the player meets it: the page tab, the card and the keys behind it.
struct Category {
    // Labels the failure messages. One test also compares it to single out the ball, so renaming
    // an entry can change what that test expects.
    const char* name;
    const char* tab;
    // Relative to the canvas, with the page's panel as its first part. The tab above is relative
    // to the canvas's Tabs object instead.
    const char* card;
    const char* choice_key;
    // The item's number is appended to make the key, so ball 1 is stored under IsPurchase_Ball_1.
    // The store takes exactly 1 as owned, and any other value leaves the item for sale.
    const char* owned_prefix;
    // Items are numbered from 0, so the last is one less than this count. The reset test also uses
    // the count itself as the first number that must have no key.
    int items;
    Store_Script::Category category;
};

// The order is part of the contract. One test casts the index to the store's own category type,
// and others pick the stadium, racket and ball as entries 3, 4 and 5, so a new entry in the middle
// would shift them all.
const std::vector<Category>& categories() {
    static const std::vector<Category> all = {
        {"country", "Tab_Team", "Panel_Team/Card_Country", "Country_Player", "IsPurchase_Country_", 20,
         Store_Script::Category::Country},
        {"voice", "Tab_Team", "Panel_Team/Card_Voice", "Voice_Type", "IsPurchase_Voice_", 2,
         Store_Script::Category::Voice},
        {"weather", "Tab_Court", "Panel_Ball/Card_Weather", "Selected_Weather", "IsPurchase_Weather_", 10,
         Store_Script::Category::Weather},
        {"stadium", "Tab_Court", "Panel_Ball/Card_Stadium", "Selected_Stadium", "IsPurchase_Stadium_", 4,
         Store_Script::Category::Stadium},
        {"racket", "Tab_Gear", "Panel_Racket/Card_Racket", "Selected_Racket", "IsPurchase_Racket_", 4,
         Store_Script::Category::Racket},
        {"ball", "Tab_Gear", "Panel_Racket/Card_Ball", "Selected_Ball", "IsPurchase_Ball_", 5,
         Store_Script::Category::Ball},
    };
    return all;
}

const std::string root = "Canvas_Store/";

// The last value is what the reader returns after it has recorded a failure, so that a caller's
// comparison fails as well.
enum class Shown { Chosen, Owned, For_Sale, Inconsistent };

// Each test gets a new object and with it a new game, so nothing stored by one test reaches the
// next. No scene is loaded at the start: a test first writes the stored values it needs, then
// opens the store, which reads them as it starts.
class Store : public ::testing::Test {
protected:
    // Looks the script up at each call, so it finds the one in the current scene. A pointer kept
    // from an earlier visit must not be used after a scene change.
    Store_Script* store() { return f.get<Store_Script>("Main Camera"); }
    // A missing object counts as inactive, so a false result alone does not prove that the path is
    // right.
    bool active(const std::string& path) {
        Object* o = f.object(path);
        return o && o->active();
    }
    // A missing text gives a marker instead of an empty string, because an empty price line is
    // itself one of the signs of an owned item.
    std::string text(const std::string& path) {
        Text* t = f.get<Text>(path);
        return t ? t->text : std::string("<missing>");
    }
    // Opens the category's page and reads its display state from the controls.
    Shown shown(const Category& c) {
        // The page is opened first, since only one page's panel is active at a time and controls
        // on a hidden page would read as absent.
        EXPECT_TRUE(f.tap(root + "Tabs/" + c.tab));
        const std::string card = root + c.card + "/";
        const bool buy = active(card + "Button_Purchase");
        const bool choose = active(card + "Button_Select");
        const bool lock = active(card + "Lock");
        const std::string price = text(card + "T_Price");
        // Each state needs all four signs to agree: the two buttons, the lock and the price line.
        // A chosen item says Selected with no button, an owned one has a choose button and an
        // empty line, and one for sale has the buy button, the lock and its price. Any mixture,
        // such as a lock beside a choose button, falls through to the failure below.
        if (!buy && !choose && !lock && price == "Selected") return Shown::Chosen;
        if (!buy && choose && !lock && price.empty()) return Shown::Owned;
        if (buy && !choose && lock && price == "$" + std::to_string(store()->price(c.category))) return Shown::For_Sale;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded without stopping and the signs are printed for the reader.
        ADD_FAILURE() << c.name << ": buy " << buy << ", choose " << choose << ", lock " << lock << ", price '" << price
                      << "'";
        return Shown::Inconsistent;
    }
    void next(const Category& c) { EXPECT_TRUE(f.tap(root + c.card + "/Arrow_Next")); }

    Frontend_Fixture f;
};

TEST_F(Store, EveryCategoryShowsChosenOwnedOrForSale) {
    // Item 1 of each category owned only in the store's sense (exactly 1); item 1 of the ball stays
    // for sale with a stored 2.
    for (const Category& c : categories()) f.prefs().write_int(std::string(c.owned_prefix) + "1", c.items > 2 ? 1 : 0);
    // This has to follow the loop, which has just stored 1 for the ball. A 2 is not zero, so a
    // store that only tested for non-zero would wrongly show the ball as owned.
    f.prefs().write_int("IsPurchase_Ball_1", 2);
    ASSERT_TRUE(f.open(3));
    for (const Category& c : categories()) {
        SCOPED_TRACE(c.name);
        // Reading the state comes before stepping, because it also opens the category's page and
        // the first item on show is item 0.
        EXPECT_EQ(shown(c), Shown::Chosen) << "item 0 is chosen on a fresh store";
        next(c);
        // The voice has only two items and was stored as 0, and the ball holds 2, so those two are
        // for sale and the other four are owned. The name is made a string so that its text is
        // compared and not its address.
        const bool owned = c.items > 2 && std::string(c.name) != "ball";
        EXPECT_EQ(shown(c), owned ? Shown::Owned : Shown::For_Sale);
    }
}

// The fallback is 0, so a missing key fails: ownership of item 0 must really be stored and not
// merely assumed on screen.
TEST_F(Store, OpeningTheStoreOwnsItemZeroOfEveryCategory) {
    ASSERT_TRUE(f.open(3));
    for (const Category& c : categories())
        EXPECT_EQ(f.prefs().read_int(std::string(c.owned_prefix) + "0", 0), 1) << c.name;
}

// The boundary case: coins equal to the price are enough, and the balance ends at 0. A fixture of
// its own on a temporary directory is used, so that a second one can open the same directory after
// the first is gone.
TEST_F(Store, BuyingWithExactlyThePriceLeavesNoCoinsAndTheItemOwned) {
    Temp_Dir dir;
    {
        Frontend_Fixture g(1, dir.path());
        ASSERT_TRUE(g.open(3));
        Store_Script* s = g.get<Store_Script>("Main Camera");
        ASSERT_TRUE(s);
        s->Current_Money = s->price(Store_Script::Category::Ball);
        ASSERT_TRUE(g.tap(root + "Tabs/Tab_Gear"));
        ASSERT_TRUE(g.tap(root + "Panel_Racket/Card_Ball/Arrow_Next"));
        ASSERT_TRUE(g.tap(root + "Panel_Racket/Card_Ball/Button_Purchase"));
        EXPECT_EQ(s->Current_Money, 0);
        EXPECT_EQ(g.get<Text>(root + "Coins/T_Current_Money")->text, "You Have $0");
        // Buying does not choose: the item now offers its choose control.
        EXPECT_TRUE(g.object(root + "Panel_Racket/Card_Ball/Button_Select")->active());
        EXPECT_FALSE(g.object(root + "Panel_Racket/Card_Ball/Button_Purchase")->active());
        // The fallback shows that the choice key was never written, which is stronger than finding
        // the old choice still in it.
        EXPECT_EQ(g.prefs().read_int("Selected_Ball", -1), -1);
    }
    // Both keys are on disk.
    Frontend_Fixture reopened(1, dir.path());
    // The balance is expected to be 0, so the fallback must be something else, or a purchase that
    // was never saved would pass.
    EXPECT_EQ(reopened.prefs().read_int("Current_Money", -1), 0);
    EXPECT_EQ(reopened.prefs().read_int("IsPurchase_Ball_1", -1), 1);
}

// Too few coins in every category: no coins move, nothing is owned or written, and the player is
// told how many coins are missing and where free coins are.
TEST_F(Store, BuyingWithTooFewCoinsMovesNothingAndSaysHowManyAreMissing) {
    const std::string panel = root + "Panel_Not_Enough_Coins";
    for (const Category& c : categories()) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        // Every category gets an empty directory, so the checks for absent keys below cannot be
        // upset by the category before.
        Frontend_Fixture g(1, dir.path());
        ASSERT_TRUE(g.open(3));
        Store_Script* s = g.get<Store_Script>("Main Camera");
        ASSERT_TRUE(s);
        const int price = s->price(c.category);
        // Being 37 short whatever the price gives one expected message for all categories. The
        // coins are set in memory only, so the stored key must still be absent after the refused
        // purchase.
        s->Current_Money = price - 37;
        ASSERT_TRUE(g.tap(root + "Tabs/" + c.tab));
        ASSERT_TRUE(g.tap(root + c.card + "/Arrow_Next"));
        EXPECT_FALSE(g.object(panel)->active());
        // The count is taken after the page and the item are reached and just before the tap, so
        // only a save caused by the purchase attempt can change it.
        const long saves = g.prefs().save_count();
        ASSERT_TRUE(g.tap(root + c.card + "/Button_Purchase"));

        EXPECT_EQ(s->Current_Money, price - 37);
        EXPECT_FALSE(g.prefs().has_key("Current_Money"));
        EXPECT_FALSE(g.prefs().has_key(std::string(c.owned_prefix) + "1"));
        EXPECT_EQ(g.prefs().save_count(), saves) << "nothing saved";
        ASSERT_TRUE(g.object(panel)->active());
        EXPECT_EQ(g.get<Text>(panel + "/Card/T_Message")->text,
                  "You need $37 more.\nWatch a short video for free coins.");

        ASSERT_TRUE(g.tap(panel + "/Card/Buttons/Button_Later"));
        EXPECT_FALSE(g.object(panel)->active());
        EXPECT_TRUE(g.object(root + c.card + "/Button_Purchase")->active()) << "still for sale";
        EXPECT_TRUE(g.object(root + c.card + "/Lock")->active());
        EXPECT_EQ(g.get<Text>(root + c.card + "/T_Price")->text, "$" + std::to_string(price));
    }
}

// The panel's video control is the store's own offer: dead until a video is ready, then it plays the
// video, and the coins it pays make the purchase go through.
TEST_F(Store, TheNotEnoughCoinsVideoControlPlaysTheFreeCoinsVideo) {
    Settings& settings = f.engine().settings();
    // Set before the scene opens so that the video is predictable: ready without delay, never
    // failing, and 15 seconds long. The button still waits for the store's own poll.
    settings.set("video.ready_delay", "0");
    settings.set("video.failure_rate", "0");
    settings.set("video.length", "15");
    const std::string panel = root + "Panel_Not_Enough_Coins";
    const std::string watch = panel + "/Card/Buttons/Button_Watch";
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    ASSERT_TRUE(s);
    // The sums to follow: 100 short at the start, the video pays 150, so the balance becomes the
    // price plus 50, and buying the item leaves 50.
    s->Current_Money = s->price(Store_Script::Category::Weather) - 100;
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Court"));
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Arrow_Next"));
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Button_Purchase"));
    ASSERT_TRUE(f.object(panel)->active());
    EXPECT_FALSE(f.get<Button>(watch)->usable()) << "the first readiness poll is at 2 s";

    while (!f.get<Button>(watch)->usable() && f.now() < 10.0) f.step();
    // The wait above gives up at 10 s on the game's clock, so this check tells a ready button from
    // a wait that ran out.
    ASSERT_TRUE(f.get<Button>(watch)->usable());
    ASSERT_TRUE(f.tap(watch));
    EXPECT_TRUE(f.scene().find_path("Rewarded_Video")) << "the video plays";
    EXPECT_FALSE(f.object(panel)->active());
    // Runs just past the 15 seconds of the video before its close button is tapped.
    f.run_for(15.1);
    ASSERT_TRUE(f.tap("Rewarded_Video/Button_Close"));
    EXPECT_EQ(s->Current_Money, s->price(Store_Script::Category::Weather) + 50);
    ASSERT_TRUE(f.tap(root + "Panel_Reward_Ok/Card/Button_OK"));

    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Button_Purchase"));
    EXPECT_EQ(s->Current_Money, 50);
    EXPECT_EQ(f.prefs().read_int("IsPurchase_Weather_1", 0), 1);
    EXPECT_FALSE(f.object(panel)->active());
}

// Starts from stadium 0 with stadium 2 already owned. Two steps reach number 2, shown as Stadium 3
// because names count from 1. After the choice, two steps back reach number 0, which must now
// offer its choose button and no longer say Selected.
TEST_F(Store, ChoosingMovesTheChoiceAndTheOldChoiceShowsOwned) {
    f.prefs().write_int("IsPurchase_Stadium_2", 1);
    ASSERT_TRUE(f.open(3));
    const Category& stadium = categories()[3];
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Court"));
    next(stadium);
    next(stadium);
    EXPECT_EQ(text(root + "Panel_Ball/Card_Stadium/T_Name"), "Stadium 3");
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Stadium/Button_Select"));
    EXPECT_EQ(f.prefs().read_int("Selected_Stadium", -1), 2);
    EXPECT_EQ(shown(stadium), Shown::Chosen);
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Stadium/Arrow_Previous"));
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Stadium/Arrow_Previous"));
    EXPECT_EQ(shown(stadium), Shown::Owned);
}

// Weather has ten items, so stepping back from 0 gives 9 and stepping on from 9 gives 0 again.
// Country does the same with 19. Both directions are tried because each has its own end to wrap
// at.
TEST_F(Store, StepsWrapAtBothEndsOfEveryList) {
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    ASSERT_TRUE(s);
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Court"));
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Arrow_Previous"));
    EXPECT_EQ(s->current(Store_Script::Category::Weather), 9);
    EXPECT_EQ(text(root + "Panel_Ball/Card_Weather/T_Name"), "Weather 10");
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Arrow_Next"));
    EXPECT_EQ(s->current(Store_Script::Category::Weather), 0);
    EXPECT_EQ(text(root + "Panel_Ball/Card_Weather/T_Name"), "Weather 1");
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Team"));
    ASSERT_TRUE(f.tap(root + "Panel_Team/Card_Country/Arrow_Previous"));
    EXPECT_EQ(s->current(Store_Script::Category::Country), 19);
    ASSERT_TRUE(f.tap(root + "Panel_Team/Card_Country/Arrow_Next"));
    EXPECT_EQ(s->current(Store_Script::Category::Country), 0);
    // The lists the store steps through hold the catalogue sizes (in the store's own category order).
    for (std::size_t i = 0; i < categories().size(); ++i)
        EXPECT_EQ(s->item_count(static_cast<Store_Script::Category>(i)), categories()[i].items) << categories()[i].name;
}

// With two items, stepping forward twice returns to the start, so the single arrow reaches both.
// The name and the picture are checked together at each step to show they change in the same tap.
TEST_F(Store, TheVoiceSwitchAlternatesNameAndPortrait) {
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    ASSERT_TRUE(s);
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Team"));
    const std::string card = root + "Panel_Team/Card_Voice/";
    Image_Widget* portrait = f.get<Image_Widget>(card + "Image_Voice");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(text(card + "T_Name"), "Voice : Male");
    EXPECT_EQ(portrait->picture, s->S_Male);
    ASSERT_TRUE(f.tap(card + "Arrow_Next"));
    EXPECT_EQ(text(card + "T_Name"), "Voice : Female");
    EXPECT_EQ(portrait->picture, s->S_Female);
    ASSERT_TRUE(f.tap(card + "Arrow_Next"));
    EXPECT_EQ(text(card + "T_Name"), "Voice : Male");
    EXPECT_FALSE(f.scene().find_path(card + "Arrow_Previous")) << "the voice has no step back";
}

TEST_F(Store, ResetAllTakesBackEveryPurchaseButKeepsTheChoices) {
    for (const Category& c : categories())
        for (int n = 0; n < c.items; ++n) f.prefs().write_int(std::string(c.owned_prefix) + std::to_string(n), 1);
    f.prefs().write_int("Current_Money", 5000);
    f.prefs().write_int("Selected_Racket", 3);
    // The scene is loaded but not yet started, which leaves room to set the switch below. Opening
    // it fully would run the store's start with the switch still off, and nothing would be reset.
    ASSERT_TRUE(f.load(3));
    store()->ResetAll = true;  // the scene switch, read when the store starts
    f.step();
    for (const Category& c : categories()) {
        // Item 0 stays owned through the reset, so each category keeps one usable item. The rest
        // are stored as 0, and the fallback of -1 tells that from a deleted key.
        EXPECT_EQ(f.prefs().read_int(std::string(c.owned_prefix) + "0", -1), 1) << c.name;
        for (int n = 1; n < c.items; ++n)
            EXPECT_EQ(f.prefs().read_int(std::string(c.owned_prefix) + std::to_string(n), -1), 0) << c.name << " " << n;
        // The number one past the last item must have no key, which catches a reset loop that runs
        // one step too far.
        EXPECT_FALSE(f.prefs().has_key(std::string(c.owned_prefix) + std::to_string(c.items))) << c.name;
    }
    EXPECT_EQ(f.prefs().read_int("Current_Money", -1), 800);
    EXPECT_EQ(store()->Current_Money, 800);
    EXPECT_EQ(f.prefs().read_int("Selected_Racket", -1), 3);
    // The chosen racket is no longer owned but still shows as chosen.
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Gear"));
    EXPECT_EQ(store()->current(Store_Script::Category::Racket), 3);
    // Being chosen outranks being owned on the card: racket 3 now has 0 stored as its ownership,
    // yet it shows as Selected and not for sale.
    EXPECT_EQ(shown(categories()[4]), Shown::Chosen);
}

// The negative count is raised to 0 both in the script and on the coin line. The purchase attempt
// then shows that the corrected balance buys nothing.
TEST_F(Store, ANegativeStoredCoinCountOpensAsNoCoins) {
    f.prefs().write_int("Current_Money", -500);
    ASSERT_TRUE(f.open(3));
    EXPECT_EQ(store()->Current_Money, 0);
    EXPECT_EQ(text(root + "Coins/T_Current_Money"), "You Have $0");
    ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Ball/Arrow_Next"));
    ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Ball/Button_Purchase"));
    EXPECT_EQ(f.prefs().read_int("IsPurchase_Ball_1", 0), 0);
}

// The field is changed directly with no call to refresh the text. One frame later 800 plus 150
// must read as 950, so other code may add coins without telling the coin line.
TEST_F(Store, TheCoinLineFollowsCoinsAddedFromElsewhere) {
    ASSERT_TRUE(f.open(3));
    EXPECT_EQ(text(root + "Coins/T_Current_Money"), "You Have $800");
    store()->Current_Money += 150;  // the store's rewarded video
    f.step();
    EXPECT_EQ(text(root + "Coins/T_Current_Money"), "You Have $950");
}

TEST_F(Store, AStoredChoiceOutsideItsListShowsItemZeroAndLogsOnce) {
    f.prefs().write_int("Selected_Ball", 9);
    // The capture has to exist before the scene opens, because both lines are logged while the
    // scripts start.
    Log_Capture log("frontend");
    ASSERT_TRUE(f.open(3));
    EXPECT_EQ(store()->current(Store_Script::Category::Ball), 0);
    EXPECT_EQ(store()->selected(Store_Script::Category::Ball), 0);
    EXPECT_EQ(shown(categories()[5]), Shown::Chosen);
    // The store and the ball applier each read the key: one line from each, and no more later.
    const std::size_t after_start = log.entries().size();
    EXPECT_EQ(after_start, 2u);
    // Stepping away and back shows item 0 a second time. The count must not move, so the bad key
    // is not reported again at each redraw.
    next(categories()[5]);
    ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Ball/Arrow_Previous"));
    EXPECT_EQ(log.entries().size(), after_start);
    for (const Log_Entry& e : log.entries()) EXPECT_NE(e.text.find("ball 9"), std::string::npos) << e.text;
    EXPECT_EQ(f.prefs().read_int("Selected_Ball", -1), 9) << "the stored value is left alone until the player chooses";
}

TEST_F(Store, PagesShowOneAtATimeWithTheirTabTinted) {
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    ASSERT_TRUE(s);
    struct Page {
        const char* tab;
        const char* panel;
    };
    const Page pages[] = {{"Tab_Team", "Panel_Team"}, {"Tab_Court", "Panel_Ball"}, {"Tab_Gear", "Panel_Racket"}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.panel);
        ASSERT_TRUE(f.tap(root + "Tabs/" + p.tab));
        for (const Page& q : pages) {
            // This compares addresses and not text, which works because both loops walk the same
            // array: the pointers are equal just when both entries are the same page. Going
            // through all pages each time also checks that the page left behind was hidden.
            EXPECT_EQ(active(root + q.panel), q.panel == p.panel);
            EXPECT_EQ(f.get<Image_Widget>(root + "Tabs/" + q.tab)->color,
                      q.panel == p.panel ? s->Col_Enable : s->Col_Disable);
        }
    }
}

TEST_F(Store, PreviewsFollowTheItemOnShow) {
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    // The store reaches its previews through these four links, and each is followed below, so a
    // missing one must stop the test here.
    ASSERT_TRUE(s && s->WS && s->SS && s->RS && s->BS);
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Court"));
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Arrow_Next"));
    Render_Settings* settings = find_render_settings(f.scene());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->sky, s->WS->Mat_Sky[1]);
    EXPECT_EQ(settings->ambient, s->WS->Col_Weather[1]);
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Stadium/Arrow_Next"));
    EXPECT_EQ(s->SS->Stadium_Ground->shared_material().texture, s->SS->Tex_Ground[1]);
    EXPECT_EQ(s->SS->Stadium_Seats->shared_material().texture, s->SS->Tex_Stadium[1]);
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Gear"));
    // One step back from racket 0 wraps to number 3, so this also shows that the preview follows
    // the wrapped index.
    ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Racket/Arrow_Previous"));
    EXPECT_EQ(s->RS->Racket->material().texture, s->RS->Tex_Racket[3]);
    ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Ball/Arrow_Next"));
    EXPECT_EQ(s->BS->object().get<Mesh_Renderer>()->material().texture, s->BS->Tex_Balls[1]);
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Team"));
    ASSERT_TRUE(f.tap(root + "Panel_Team/Card_Country/Arrow_Next"));
    // No list of flags is compared here, only that the step put some picture on the card.
    EXPECT_NE(f.get<Image_Widget>(root + "Panel_Team/Card_Country/Im_Country")->picture, nullptr);
}

TEST_F(Store, PreviewsOpenOnTheChosenItemsEvenAfterATournamentMatch) {
    // The appliers of the store draw at random when the last match was a tournament; the store
    // starts after them and puts its own items on show.
    f.prefs().write_int("Match_Type", 1);
    f.prefs().write_int("Selected_Weather", 3);
    f.prefs().write_int("Selected_Stadium", 2);
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    ASSERT_TRUE(s && s->WS && s->SS);
    // The number and the drawn sky are checked separately, since the applier could hold the right
    // number and still show the sky it drew at random. The stadium gets the same pair of checks.
    EXPECT_EQ(s->WS->WeatherNumber, 3);
    EXPECT_EQ(find_render_settings(f.scene())->sky, s->WS->Mat_Sky[3]);
    EXPECT_EQ(s->SS->Current_Stadium, 2);
    EXPECT_EQ(s->SS->Stadium_Ground->shared_material().texture, s->SS->Tex_Ground[2]);
}

TEST_F(Store, ChoicesMadeInTheStoreShowTheirPicturesInTheMatchAndTheBrowsedOnesAreFreed) {
    f.prefs().write_int("IsPurchase_Weather_3", 1);
    f.prefs().write_int("IsPurchase_Ball_2", 1);
    ASSERT_TRUE(f.open(3));
    Store_Script* s = store();
    ASSERT_TRUE(s && s->WS && s->BS);
    // These are taken while the store scene is up and followed again in the match, after the
    // script they came from is gone. The materials and images therefore have to outlive the scene,
    // and only their picture data may be freed.
    const Material* browsed_sky = s->WS->Mat_Sky[1];
    const Material* chosen_sky = s->WS->Mat_Sky[3];
    const Image* chosen_ball = s->BS->Tex_Balls[2];
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Court"));
    // Weather 1 is only passed on the way to 3, which makes it the browsed sky. Both have had
    // their turn on show, but one alone is chosen.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Arrow_Next"));
    ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Weather/Button_Select"));
    EXPECT_FALSE(browsed_sky->texture->empty()) << "a preview shows its picture";
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Gear"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Ball/Arrow_Next"));
    ASSERT_TRUE(f.tap(root + "Panel_Racket/Card_Ball/Button_Select"));

    f.prefs().write_int("Match_Type", 0);
    f.prefs().write_int("Hint_Seen", 1);  // no hint holding the first serve, which brings the ball out
    ASSERT_TRUE(f.open(2));
    Render_Settings* settings = find_render_settings(f.scene());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->sky, chosen_sky);
    ASSERT_TRUE(chosen_sky->texture);
    EXPECT_FALSE(chosen_sky->texture->empty()) << "the chosen sky is drawn with its picture";
    // An empty image means its picture was dropped while the object stayed. Together with the
    // check above, this shows the match keeps the chosen sky's picture and lets go of the other.
    EXPECT_TRUE(browsed_sky->texture->empty()) << "a sky only browsed in the store is not kept";
    EXPECT_FALSE(chosen_ball->empty());
    f.run_for(6.0);  // the ball is painted when it comes into play
    EXPECT_EQ(f.get<Mesh_Renderer>("Ball/Mesh")->material().texture, chosen_ball);
}

TEST_F(Store, AStadiumOnlyPreviewedNeverDressesTheMenuAfterTheStore) {
    // The stadium applier changes the shared court and stands, which the menu draws with too: what it
    // shows after the store is the player's chosen stadium, not the last one looked at.
    struct Visit {
        const char* what;
        int steps;     // arrow taps on the stadium card
        bool choose;   // then the choose control (the stadium is owned)
        int expected;  // the stadium the menu shows
    };
    // Both visits begin at stadium 1 and step twice, so both leave the store looking at number 3.
    // They differ only in the choose tap, which decides whether the menu must show 1 or 3.
    const Visit visits[] = {{"previewed only", 2, false, 1}, {"previewed and chosen", 2, true, 3}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.what);
        // Written again on every visit, because the fixture is shared and a visit that chooses
        // leaves its own choice stored.
        f.prefs().write_int("Selected_Stadium", 1);
        f.prefs().write_int("IsPurchase_Stadium_3", 1);
        ASSERT_TRUE(f.open(3));
        Store_Script* s = store();
        ASSERT_TRUE(s && s->SS);
        // Looked up before leaving, as the applier belongs to the store scene and cannot be asked
        // once the menu is up.
        const Image* court = s->SS->Tex_Ground[static_cast<std::size_t>(v.expected)];
        const Image* stands = s->SS->Tex_Stadium[static_cast<std::size_t>(v.expected)];
        ASSERT_TRUE(f.tap(root + "Tabs/Tab_Court"));
        for (int i = 0; i < v.steps; ++i) ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Stadium/Arrow_Next"));
        if (v.choose) {
            ASSERT_TRUE(f.tap(root + "Panel_Ball/Card_Stadium/Button_Select"));
        }
        ASSERT_TRUE(f.tap(root + "Button_Menu"));
        // Leaving is delayed, so the clock has to run past the delay before the menu is there to
        // look at.
        f.run_for(0.3);
        ASSERT_EQ(f.engine().scene_index(), 1);
        f.step();
        EXPECT_EQ(f.get<Mesh_Renderer>("Arena/Ground")->shared_material().texture, court);
        EXPECT_EQ(f.get<Mesh_Renderer>("Arena/Stand_Far")->shared_material().texture, stands);
        ASSERT_TRUE(court);
        // The right image with no picture data would pass the comparison above and still draw
        // plain, so its contents are checked too.
        EXPECT_FALSE(court->empty()) << "drawn with its picture, not plain";
    }
}

// Country 3 is marked as owned first, because the choose button is offered only on an owned item.
// Three steps from 0 reach it.
TEST_F(Store, ChoosingACountryMakesItThePlayers) {
    f.prefs().write_int("IsPurchase_Country_3", 1);
    ASSERT_TRUE(f.open(3));
    ASSERT_TRUE(f.tap(root + "Tabs/Tab_Team"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.tap(root + "Panel_Team/Card_Country/Arrow_Next"));
    ASSERT_TRUE(f.tap(root + "Panel_Team/Card_Country/Button_Select"));
    EXPECT_EQ(f.prefs().read_int("Country_Player", -1), 3);
}

TEST_F(Store, MenuLoadsSceneOneAfterTheDelay) {
    ASSERT_TRUE(f.open(3));
    ASSERT_TRUE(f.tap(root + "Button_Menu"));
    EXPECT_TRUE(active("Canvas_Loading/Loading_Screen"));
    // At 0.1 s the store is still the current scene behind the loading screen, and at 0.25 s in
    // all the menu has replaced it, so the delay must fall between the two.
    f.run_for(0.1);
    EXPECT_EQ(f.engine().scene_index(), 3);
    f.run_for(0.15);
    EXPECT_EQ(f.engine().scene_index(), 1);
}

}  // namespace
}  // namespace deuce
