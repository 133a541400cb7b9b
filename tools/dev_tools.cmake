# deuce_dev_tools: the developer's behaviours (tools/dev/), registered beside the game's by the tests
# and developer tools, never by the game itself.
file(GLOB DEUCE_DEV_TOOLS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dev/*.cpp)
add_library(deuce_dev_tools STATIC ${DEUCE_DEV_TOOLS_SOURCES})
target_compile_options(deuce_dev_tools PRIVATE ${DEUCE_WARNINGS})
target_include_directories(deuce_dev_tools PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(deuce_dev_tools PUBLIC deuce_whole_game)
