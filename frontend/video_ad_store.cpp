/*
 * Runs the reward offer as a loop of polling, showing and paying. start schedules the first
 * Check_Now, which schedules itself again a second later until a video is ready, then stops. A tap
 * on the button gives the service a callback, and the result it brings restarts the polling. A
 * finished video also adds the coins, stores them and opens the confirmation panel.
 */
#include "frontend/video_ad_store.h"

#include "frontend/coins.h"
#include "frontend/store_script.h"
#include "game/keys.h"
#include "game/main_camera.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/rewarded_video.h"
#include "platform/scene.h"

namespace deuce {

namespace {
const char* const k_tag = "video";
const char* const k_placement = "rewardedVideo";
}  // namespace

void Video_Ad_Store::describe(Describer<Video_Ad_Store>& d) {
    d.field("panel_reward_ok", &Video_Ad_Store::panel_reward_ok);
    d.field("IsVideoReady", &Video_Ad_Store::IsVideoReady);
    d.field("Reward_Video", &Video_Ad_Store::Reward_Video);
    // The invoke calls below schedule Check_Now by this same string, so they must be renamed
    // together.
    d.op("Check_Now", &Video_Ad_Store::Check_Now);
    d.op("Show_Ad_For_Money", &Video_Ad_Store::Show_Ad_For_Money);
    d.op("On_Reward_OK", &Video_Ad_Store::On_Reward_OK);
}

void Video_Ad_Store::start() {
    log_info(k_tag, "Obj : %s", object().name().c_str());
    invoke("Check_Now", 2.0f);
    if (panel_reward_ok) panel_reward_ok->set_active(false);
}

bool Video_Ad_Store::Check_If_Ready() const { return engine().rewarded_video().is_ready(k_placement); }

void Video_Ad_Store::Check_Now() {
    if (!Check_If_Ready()) {
        log_info(k_tag, "Ad Not Ready");
        IsVideoReady = false;
        invoke("Check_Now", 1.0f);
        return;
    }
    log_info(k_tag, "Ad is ready");
    IsVideoReady = true;
}

void Video_Ad_Store::Show_Ad_For_Money() {
    // The service is asked again because IsVideoReady only tells what the last poll saw, and
    // polling stops once it is true.
    if (Check_If_Ready()) {
        // The result may come after this behaviour is gone; it is looked up again by handle.
        Scene* owner = &scene();
        const Handle<Video_Ad_Store> self = handle_of(*this);
        engine().rewarded_video().show(k_placement, [owner, self](Video_Result result) {
            if (Video_Ad_Store* store = owner->resolve(self)) store->Give_Free_Money(result);
        });
    }
    // Not ready: polling stays stopped, so the offer is back only with the next visit.
    IsVideoReady = false;
}

void Video_Ad_Store::Give_Free_Money(Video_Result result) {
    // Scheduled before the result is looked at, so a skipped or failed video also brings the offer
    // back.
    invoke("Check_Now", 1.0f);
    if (result != Video_Result::Finished) return;
    Prefs& prefs = engine().prefs();
    int coins = 0;
    if (Store_Script* store = main_camera_component<Store_Script>(scene())) {
        // The count in the scene changes first and its new value is what gets written below, so
        // the two agree after a payment.
        store->Current_Money = add_coins(store->Current_Money, Reward_Video);
        coins = store->Current_Money;
    } else {
        // Still paid: the reward was earned even if the scene lacks its store.
        log_error(k_tag, "no Store_Script on the main camera; the reward goes to the stored coins");
        coins = add_coins(read_coins(prefs, logged_coins_), Reward_Video);
    }
    prefs.write_int(keys::current_money, coins);
    prefs.save();
    if (panel_reward_ok) panel_reward_ok->set_active(true);
}

void Video_Ad_Store::On_Reward_OK() {
    if (panel_reward_ok) panel_reward_ok->set_active(false);
}

}  // namespace deuce
