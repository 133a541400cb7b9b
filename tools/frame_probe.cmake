# The outside probe of tools/bench-report (tools/frame_probe.c): preloaded into Deuce and into the
# peer it is measured beside.
add_library(deuce_frame_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/frame_probe.c)
target_compile_options(deuce_frame_probe PRIVATE -O2 -Wall -Wextra)
target_link_libraries(deuce_frame_probe PRIVATE ${CMAKE_DL_LIBS})

# Exec to the first drawn pixel of a real window (tools/bench-report's start-up figure).
find_package(X11)
if(X11_FOUND)
  add_executable(deuce_first_pixel ${CMAKE_CURRENT_LIST_DIR}/first_pixel.c)
  target_compile_options(deuce_first_pixel PRIVATE -O2 -Wall -Wextra)
  target_link_libraries(deuce_first_pixel PRIVATE X11::X11)
endif()
