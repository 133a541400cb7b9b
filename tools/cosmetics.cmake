# The store's cosmetic textures (skies, courts, stands, rackets, balls) and the interface pictures,
# drawn at build time into ${DEUCE_GENERATED_ASSETS} from the catalogues in assets/data/.
# Every output is a declared OUTPUT, so a rebuild with nothing changed runs nothing.
get_filename_component(DEUCE_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../assets/data ABSOLUTE)
# The ground plane the court texture covers (metres across, metres long); the match and store scenes
# size their ground planes to match.
set(DEUCE_COURT_PLANE_WIDTH 20)
set(DEUCE_COURT_PLANE_LENGTH 40)
set(DEUCE_UI_PICTURE_SIZE 128)
# The textures are opaque and go out as JPEG at this quality (court lines stay clean at 88).
set(DEUCE_TEXTURE_JPEG_QUALITY 88)

# Catalogue sizes are fixed by the store; a wrong row count stops the configure step.
set(deuce_cosmetic_catalogues weathers:10 stadiums:4 rackets:4 balls:5)
set(deuce_cosmetic_inputs)
foreach(entry ${deuce_cosmetic_catalogues})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 catalogue)
  list(GET entry 1 wanted)
  set(file ${DEUCE_DATA_DIR}/${catalogue}.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} rows REGEX "^[0-9]")
  list(LENGTH rows count)
  if(NOT count EQUAL wanted)
    message(FATAL_ERROR "${file} lists ${count} items; the store needs ${wanted}")
  endif()
  list(APPEND deuce_cosmetic_inputs ${file})
endforeach()

set(deuce_cosmetic_outputs)
foreach(n RANGE 9)
  list(APPEND deuce_cosmetic_outputs ${DEUCE_GENERATED_ASSETS}/textures/sky_0${n}.jpg)
endforeach()
foreach(n RANGE 3)
  list(APPEND deuce_cosmetic_outputs ${DEUCE_GENERATED_ASSETS}/textures/court_0${n}.jpg
       ${DEUCE_GENERATED_ASSETS}/textures/stands_0${n}.jpg ${DEUCE_GENERATED_ASSETS}/textures/racket_0${n}.jpg)
endforeach()
foreach(n RANGE 4)
  list(APPEND deuce_cosmetic_outputs ${DEUCE_GENERATED_ASSETS}/textures/ball_0${n}.jpg)
endforeach()
set(deuce_ui_pictures lock sound_on sound_off fullscreen_enter fullscreen_leave voice_male voice_female arrow_left arrow_right pause play home
    restart cart coin trophy round)
set(deuce_ui_outputs)
foreach(name ${deuce_ui_pictures})
  list(APPEND deuce_ui_outputs ${DEUCE_GENERATED_ASSETS}/ui/${name}.png)
endforeach()

if(CMAKE_CROSSCOMPILING)
  set(DEUCE_COSMETICGEN "" CACHE FILEPATH "deuce_cosmeticgen built for the build machine")
  set(DEUCE_ICONGEN "" CACHE FILEPATH "deuce_icongen built for the build machine")
  if(NOT DEUCE_COSMETICGEN OR NOT DEUCE_ICONGEN)
    message(FATAL_ERROR "Cross-compiling: build deuce_cosmeticgen and deuce_icongen natively and pass "
                        "-DDEUCE_COSMETICGEN=<path> -DDEUCE_ICONGEN=<path>")
  endif()
  set(deuce_cosmeticgen_command ${DEUCE_COSMETICGEN})
  set(deuce_icongen_command ${DEUCE_ICONGEN})
  set(deuce_cosmeticgen_depends ${DEUCE_COSMETICGEN})
  set(deuce_icongen_depends ${DEUCE_ICONGEN})
else()
  foreach(tool cosmeticgen icongen)
    add_executable(deuce_${tool} ${CMAKE_CURRENT_LIST_DIR}/${tool}.cpp)
    target_compile_options(deuce_${tool} PRIVATE ${DEUCE_WARNINGS})
    target_include_directories(deuce_${tool} SYSTEM PRIVATE ${DEUCE_STB_DIR})
    # The pictures take a few seconds even in debug builds only when optimised.
    target_compile_options(deuce_${tool} PRIVATE -O2)
  endforeach()
  set(deuce_cosmeticgen_command $<TARGET_FILE:deuce_cosmeticgen>)
  set(deuce_icongen_command $<TARGET_FILE:deuce_icongen>)
  set(deuce_cosmeticgen_depends deuce_cosmeticgen)
  set(deuce_icongen_depends deuce_icongen)
endif()

add_custom_command(
  OUTPUT ${deuce_cosmetic_outputs}
  COMMAND ${deuce_cosmeticgen_command} ${DEUCE_DATA_DIR} ${DEUCE_GENERATED_ASSETS}
          ${DEUCE_COURT_PLANE_WIDTH} ${DEUCE_COURT_PLANE_LENGTH} ${DEUCE_TEXTURE_JPEG_QUALITY}
  DEPENDS ${deuce_cosmeticgen_depends} ${deuce_cosmetic_inputs} ${CMAKE_CURRENT_LIST_DIR}/paint.h
  COMMENT "Drawing skies, courts, stands, rackets and balls"
  VERBATIM)
add_custom_command(
  OUTPUT ${deuce_ui_outputs}
  COMMAND ${deuce_icongen_command} ${DEUCE_GENERATED_ASSETS} ${DEUCE_UI_PICTURE_SIZE}
  DEPENDS ${deuce_icongen_depends} ${CMAKE_CURRENT_LIST_DIR}/paint.h
  COMMENT "Drawing interface pictures"
  VERBATIM)

add_custom_target(deuce_cosmetic_assets DEPENDS ${deuce_cosmetic_outputs} ${deuce_ui_outputs})
add_dependencies(deuce_assets deuce_cosmetic_assets)
