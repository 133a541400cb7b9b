# deuce_faults: the preference store under SIGKILL, a full disk and a read-only data directory, with
# the real scenes. Beside `deuce` in the build tree; the reliability tests run it.
file(GLOB DEUCE_FAULTS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/faults/*.cpp)
add_executable(deuce_faults ${DEUCE_FAULTS_SOURCES})
target_compile_options(deuce_faults PRIVATE ${DEUCE_WARNINGS})
target_link_libraries(deuce_faults PRIVATE deuce_whole_game)
target_include_directories(deuce_faults PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(deuce_faults PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(deuce_faults deuce_assets)
# The store's video offer on its own, used while the store scene does not carry it.
target_compile_definitions(deuce_faults PRIVATE
  DEUCE_FAULTS_VIDEO_SCENE="${CMAKE_SOURCE_DIR}/tests/data/scenes/video_store.xml")

# The test binary is made later in the top directory; link it to this program once it exists.
function(deuce_faults_for_tests)
  if(TARGET deuce_tests)
    add_dependencies(deuce_tests deuce_faults)
    target_compile_definitions(deuce_tests PRIVATE DEUCE_FAULTS="$<TARGET_FILE:deuce_faults>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL deuce_faults_for_tests)
