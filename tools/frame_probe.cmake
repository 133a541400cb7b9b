# The outside probe of tools/bench-report (tools/frame_probe.c): preloaded into Deuce and into the
# peer it is measured beside.
add_library(deuce_frame_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/frame_probe.c)
target_compile_options(deuce_frame_probe PRIVATE -O2 -Wall -Wextra)
target_link_libraries(deuce_frame_probe PRIVATE ${CMAKE_DL_LIBS})
