// Every operation that changes several keys hands them to the store in one save (which the store
// commits whole): a purchase (coins and ownership), the win screen (progress and coins), the lose
// screen, the store's reset and the extra-time grant. Once the store says the save is on disk, a
// second reader of the file sees all of the operation's keys.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "frontend/store_script.h"
#include "frontend/ui_manager.h"
#include "frontend/video_ad_game.h"
#include "game/main_camera.h"
#include "match/match_controller.h"
#include "platform/prefs.h"
#include "support/frontend_fixture.h"
#include "support/match_state_rig.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

const std::string store_root = "Canvas_Store/";

// The integer keys in the file as another process would read them now.
std::map<std::string, int> keys_on_disk(const std::filesystem::path& file) {
    std::map<std::string, int> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, ival FROM prefs WHERE kind = 0", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                keys[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return keys;
}

int on_disk(const std::map<std::string, int>& keys, const std::string& key, int fallback) {
    const std::map<std::string, int>::const_iterator it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
}

class Atomic_Saves : public ::testing::Test {
protected:
    std::filesystem::path file() { return dir.path() / "prefs.sqlite"; }
    // Writes and saves values before a scene loads, as an earlier scene would have.
    void stored(const std::map<std::string, int>& values) {
        for (const std::pair<const std::string, int>& v : values) f.prefs().write_int(v.first, v.second);
        ASSERT_TRUE(f.prefs().save());
    }
    // Saves so far, once everything handed over is on disk.
    long commits() {
        EXPECT_TRUE(f.prefs().wait_saved());
        return f.prefs().save_count();
    }

    Temp_Dir dir;
    Frontend_Fixture f{1, dir.path()};
};

struct Purchase_Case {
    const char* name;
    const char* tab;
    const char* card;
    const char* owned_prefix;
    int price;  // the store scene's price of the category
};

TEST_F(Atomic_Saves, APurchaseCommitsCoinsAndOwnershipInOneSave) {
    const Purchase_Case cases[] = {
        {"country", "Tab_Team", "Panel_Team/Card_Country", "IsPurchase_Country_", 3000},
        {"voice", "Tab_Team", "Panel_Team/Card_Voice", "IsPurchase_Voice_", 1800},
        {"weather", "Tab_Court", "Panel_Ball/Card_Weather", "IsPurchase_Weather_", 1200},
        {"stadium", "Tab_Court", "Panel_Ball/Card_Stadium", "IsPurchase_Stadium_", 2400},
        {"racket", "Tab_Gear", "Panel_Racket/Card_Racket", "IsPurchase_Racket_", 1400},
        {"ball", "Tab_Gear", "Panel_Racket/Card_Ball", "IsPurchase_Ball_", 1000},
    };
    stored({{"Current_Money", 20000}});
    ASSERT_TRUE(f.open(3));
    ASSERT_TRUE(f.prefs().persistent());
    int coins = 20000;
    for (const Purchase_Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(f.tap(store_root + "Tabs/" + c.tab));
        ASSERT_TRUE(f.tap(store_root + c.card + "/Arrow_Next"));
        const int before = commits();
        ASSERT_TRUE(f.tap(store_root + c.card + "/Button_Purchase"));
        EXPECT_EQ(commits() - before, 1);
        coins -= c.price;
        const std::map<std::string, int> disk = keys_on_disk(file());
        EXPECT_EQ(on_disk(disk, "Current_Money", -1), coins);
        EXPECT_EQ(on_disk(disk, std::string(c.owned_prefix) + "1", 0), 1);
    }
}

TEST_F(Atomic_Saves, ResultScreensCommitProgressAndCoinsInOneSave) {
    struct Case {
        const char* name;
        bool win;
        int rung;
        int coins_after;
        int last_win_after;
    };
    // 1000 coins, a tournament match at a rung above and then below the progress of 5.
    const Case cases[] = {
        {"win above the progress", true, 7, 1300, 7},
        {"win below the progress", true, 3, 1300, 5},
        {"loss", false, 7, 1050, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored({{"Current_Money", 1000},
                {"Country_Tournament_Last_Win", 5},
                {"Match_Type", 1},
                {"Country_AI_Tournament", c.rung},
                {"Reward_Win_Tournament", 300},
                {"Reward_Lose_Tournament", 50}});
        ASSERT_TRUE(f.open(2));
        UI_Manager* ui = main_camera_component<UI_Manager>(f.scene());
        ASSERT_NE(ui, nullptr);
        const int before = commits();
        if (c.win)
            ui->Show_Win();
        else
            ui->Show_Lose();
        EXPECT_EQ(commits() - before, 1);
        const std::map<std::string, int> disk = keys_on_disk(file());
        EXPECT_EQ(on_disk(disk, "Current_Money", -1), c.coins_after);
        EXPECT_EQ(on_disk(disk, "Country_Tournament_Last_Win", -2), c.last_win_after);
    }
}

TEST_F(Atomic_Saves, TheStoreResetIsOneSave) {
    stored(
        {{"Current_Money", 5000}, {"IsPurchase_Ball_3", 1}, {"IsPurchase_Country_12", 1}, {"IsPurchase_Weather_9", 1}});
    ASSERT_TRUE(f.open(3));  // item 0 of each category is now owned and saved
    ASSERT_TRUE(f.load(3));
    Store_Script* store = main_camera_component<Store_Script>(f.scene());
    ASSERT_NE(store, nullptr);
    store->ResetAll = true;
    const int before = commits();
    f.step();
    // The reset, then the store's own start (item 0 of each category, unchanged): two saves, and
    // the first already holds everything the reset changed.
    EXPECT_EQ(commits() - before, 2);
    const std::map<std::string, int> disk = keys_on_disk(file());
    EXPECT_EQ(on_disk(disk, "Current_Money", -1), 800);
    EXPECT_EQ(on_disk(disk, "IsPurchase_Ball_3", -1), 0);
    EXPECT_EQ(on_disk(disk, "IsPurchase_Country_12", -1), 0);
    EXPECT_EQ(on_disk(disk, "IsPurchase_Weather_9", -1), 0);
    EXPECT_EQ(on_disk(disk, "IsPurchase_Ball_0", -1), 1);
}

TEST_F(Atomic_Saves, ExtraTimeCommitsItsFourKeysInOneSave) {
    stored({{"Match_Type", 0}, {"IsExtraTime", 0}});
    ASSERT_TRUE(f.open(2));
    Match_Controller* gm = main_camera_component<Match_Controller>(f.scene());
    Video_Ad_Game* offer = main_camera_component<Video_Ad_Game>(f.scene());
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(offer, nullptr);
    rig(*gm).Total_Games = 3;
    rig(*gm).Games_Player = 1;
    rig(*gm).Games_AI = 3;
    const int before = commits();
    offer->OnPanel_OK();
    EXPECT_EQ(commits() - before, 1);
    const std::map<std::string, int> disk = keys_on_disk(file());
    EXPECT_EQ(on_disk(disk, "Total_Games", -1), 4);
    EXPECT_EQ(on_disk(disk, "Game_Player", -1), 1);
    EXPECT_EQ(on_disk(disk, "Game_AI", -1), 3);
    EXPECT_EQ(on_disk(disk, "IsExtraTime", -1), 1);
}

}  // namespace
}  // namespace deuce
