// The scene indices the game loads by name stand for the files at those places of build.txt.
#include "game/scenes.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace deuce {
namespace {

TEST(Scene_Indices, NameTheFilesBuildTxtListsAtThoseIndices) {
    Test_Engine t;
    struct Case {
        int index;
        const char* file;
    };
    const Case cases[] = {{scenes::splash, "splash.xml"},
                          {scenes::main_menu, "main_menu.xml"},
                          {scenes::match, "match.xml"},
                          {scenes::store, "store.xml"}};
    EXPECT_EQ(t.engine().scene_count(), 4);
    for (const Case& c : cases) EXPECT_EQ(t.engine().scene_file(c.index).filename(), c.file) << c.index;
}

}  // namespace
}  // namespace deuce
