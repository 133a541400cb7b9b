# The screenshot tour (tools/screenshots.sh runs it): built on request only, as it needs the whole game.
add_executable(deuce_screenshot_tour EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/screenshot_tour.cpp)
target_compile_options(deuce_screenshot_tour PRIVATE ${DEUCE_WARNINGS})
target_link_libraries(deuce_screenshot_tour PRIVATE deuce_whole_game)
add_dependencies(deuce_screenshot_tour deuce_assets)
