// The sound switch of the menu and the store: the stored state applied at load, taps that toggle
// it, the master volume, the background sound and the picture on the control.
#include "frontend/audio_manager.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "support/frontend_fixture.h"

namespace deuce {
namespace {

struct Switch_Scene {
    int scene;
    const char* control;
};
// The menu, the store and the match's pause overlay (hidden when the match starts).
const Switch_Scene scenes[] = {
    {1, "Canvas_Menu/Button_Sound"}, {3, "Canvas_Store/Button_Sound"}, {2, "Canvas_Pause/Card/Button_Sound"}};

// What the player can tell: the picture, the volume, whether the background plays, what is stored.
struct Sound_State {
    bool on;
    float volume;
    bool music;
    int stored;  // -1: nothing stored
};

Sound_State observe(Frontend_Fixture& f, const char* control) {
    Audio_Manager* a = f.get<Audio_Manager>(control);
    Image_Widget* picture = f.get<Image_Widget>(control);
    Sound_Source* music = f.get<Sound_Source>("Main Camera");
    if (!a || !picture || !music) return Sound_State{false, -1.0f, false, -2};
    EXPECT_EQ(picture->picture, a->Audio_Enabled ? a->Audio_ON : a->Audio_OFF);
    EXPECT_NE(a->Audio_ON, a->Audio_OFF);
    const int stored = f.prefs().has_key("Audio_Status") ? f.prefs().read_int("Audio_Status", -1) : -1;
    return Sound_State{a->Audio_Enabled, f.engine().audio().master_volume(), music->is_playing(), stored};
}

// Sound on again after a second tap: the control, the volume, the background and the key.
void expect_sound_back_on(const Sound_State& st) {
    EXPECT_TRUE(st.on);
    EXPECT_FLOAT_EQ(st.volume, 1.0f);
    EXPECT_TRUE(st.music);
    EXPECT_EQ(st.stored, 1);
}

TEST(Audio_Manager, AFreshInstallationStartsWithSoundOnAndTheBackgroundPlaying) {
    for (const Switch_Scene& s : scenes) {
        SCOPED_TRACE(s.control);
        Frontend_Fixture f;
        ASSERT_TRUE(f.open(s.scene));
        const Sound_State st = observe(f, s.control);
        EXPECT_TRUE(st.on);
        EXPECT_FLOAT_EQ(st.volume, 1.0f);
        EXPECT_TRUE(st.music);
        EXPECT_EQ(st.stored, -1) << "applying the state writes nothing";
    }
}

TEST(Audio_Manager, EverySceneWithTheSwitchAppliesAStoredOffWhenItLoads) {
    for (const Switch_Scene& s : scenes) {
        SCOPED_TRACE(s.control);
        Frontend_Fixture f;
        f.prefs().write_int("Audio_Status", 0);
        ASSERT_TRUE(f.open(s.scene));
        const Sound_State st = observe(f, s.control);
        EXPECT_FALSE(st.on);
        EXPECT_FLOAT_EQ(st.volume, 0.0f);
        EXPECT_FALSE(st.music);
    }
}

TEST(Audio_Manager, AnyStoredValueButOneStartsSilentAndTheFirstTapStartsTheSound) {
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        Frontend_Fixture f;
        f.prefs().write_int("Audio_Status", stored);
        ASSERT_TRUE(f.open(1));
        Sound_State st = observe(f, scenes[0].control);
        EXPECT_FALSE(st.on);
        EXPECT_FLOAT_EQ(st.volume, 0.0f);
        EXPECT_FALSE(st.music) << "the background is not started while the sound is off";
        ASSERT_TRUE(f.tap(scenes[0].control));
        st = observe(f, scenes[0].control);
        expect_sound_back_on(st);
    }
}

TEST(Audio_Manager, ATapSwitchesOffWithoutStoppingAndTwoTapsRestoreEverything) {
    Frontend_Fixture f;
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap(scenes[0].control));
    Sound_State st = observe(f, scenes[0].control);
    EXPECT_FALSE(st.on);
    EXPECT_FLOAT_EQ(st.volume, 0.0f);
    EXPECT_TRUE(st.music) << "switching off only silences";
    EXPECT_EQ(st.stored, 0);
    ASSERT_TRUE(f.tap(scenes[0].control));
    st = observe(f, scenes[0].control);
    expect_sound_back_on(st);
}

TEST(Audio_Manager, TheStoredStateCarriesIntoTheNextScene) {
    Frontend_Fixture f;
    ASSERT_TRUE(f.open(1));
    ASSERT_TRUE(f.tap(scenes[0].control));
    ASSERT_TRUE(f.tap("Canvas_Menu/Panel_Main_Menu/Button_Store"));
    f.run_for(0.3);
    ASSERT_EQ(f.engine().scene_index(), 3);
    const Sound_State st = observe(f, scenes[1].control);
    EXPECT_FALSE(st.on);
    EXPECT_FLOAT_EQ(st.volume, 0.0f);
    EXPECT_FALSE(st.music);
}

}  // namespace
}  // namespace deuce
