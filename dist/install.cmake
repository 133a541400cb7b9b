# `cmake --install BUILD --prefix DIR`: the game as a Linux desktop application.
#   DIR/bin/deuce
#   DIR/share/deuce/assets/...                     authored and generated assets, in one tree
#   DIR/share/applications/deuce.desktop
#   DIR/share/icons/hicolor/256x256/apps/deuce.png
# The directories are fixed rather than taken from GNUInstallDirs: the game finds its assets at
# <its own folder>/../share/deuce/assets (platform/assets.cpp), so bin and share must stay siblings.
install(TARGETS deuce RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/deuce/assets)
install(DIRECTORY ${DEUCE_GENERATED_ASSETS}/ DESTINATION share/deuce/assets)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deuce.desktop DESTINATION share/applications)
install(FILES ${DEUCE_GENERATED_ASSETS}/icon.png DESTINATION share/icons/hicolor/256x256/apps RENAME deuce.png)
