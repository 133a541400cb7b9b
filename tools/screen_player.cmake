# The screen-watching player (tools/screen_player.cpp): plays a real window from its pixels through
# import and xdotool. Built on request only: cmake --build build/release --target deuce_screen_player
add_executable(deuce_screen_player EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/screen_player.cpp)
target_compile_options(deuce_screen_player PRIVATE ${DEUCE_WARNINGS})
