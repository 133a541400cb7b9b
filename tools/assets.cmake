# Flags, the icon, both announcer voices, the sound effects and the fonts, all made at build time
# into ${DEUCE_GENERATED_ASSETS} from authored data and Debian packages:
#   espeak-ng (voices), sox (voices and sounds), libstb-dev (PNG writing), fonts-dejavu-core (fonts),
#   fonttools (cutting the fonts down to the characters the game can show).
# Every output is a declared OUTPUT, so a rebuild with nothing changed runs nothing.
if(NOT DEUCE_GENERATED_ASSETS)
  message(FATAL_ERROR "DEUCE_GENERATED_ASSETS must be set before tools/ is added")
endif()

get_filename_component(DEUCE_COUNTRIES ${CMAKE_CURRENT_LIST_DIR}/../assets/data/countries.tsv ABSOLUTE)
set(DEUCE_FLAG_WIDTH 96)
set(DEUCE_FLAG_HEIGHT 64)
set(DEUCE_ICON_SIZE 256)
# The web page's home-screen icons (its app manifest); kept out of the game's data package.
set(DEUCE_HOME_SCREEN_ICON_SIZES 192 512)
# espeak-ng voice, pitch (0-99), speed (words a minute). Different variants, pitch and pace keep
# the two announcers apart.
set(DEUCE_VOICE_male en-us+m3 40 165)
set(DEUCE_VOICE_female en-us+f4 60 175)
set(DEUCE_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts are installed")
set(DEUCE_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf)
# The characters the fonts keep: printable ASCII (every text the game writes), Latin-1 and
# Latin Extended-A (names that come from feeds), typographic quotes and dashes, the euro, and the
# replacement character for bytes that are not UTF-8. tests/tools/assets_test.cpp fails when a
# shown text needs one that is not here.
set(DEUCE_FONT_UNICODES "U+0020-007E,U+00A0-017F,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC,U+FFFD")

find_program(DEUCE_BASH bash)
find_program(DEUCE_ESPEAK espeak-ng)
find_program(DEUCE_SOX sox)
find_program(DEUCE_SOXI soxi)
find_program(DEUCE_PYFTSUBSET pyftsubset)
foreach(tool BASH ESPEAK SOX SOXI PYFTSUBSET)
  if(NOT DEUCE_${tool})
    message(FATAL_ERROR "The asset generators need ${tool}: install the Debian packages espeak-ng, sox and fonttools")
  endif()
endforeach()
find_path(DEUCE_STB_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH)
if(NOT DEUCE_STB_DIR)
  message(FATAL_ERROR "stb_image_write.h not found in /usr/include/stb: install the Debian package libstb-dev")
endif()
foreach(font ${DEUCE_FONTS})
  if(NOT EXISTS ${DEUCE_FONT_DIR}/${font})
    message(FATAL_ERROR "${DEUCE_FONT_DIR}/${font} not found: install the Debian package fonts-dejavu-core")
  endif()
endforeach()

# The number of countries decides how many flags and country calls there are; adding a row
# re-runs the configure step.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DEUCE_COUNTRIES})
file(STRINGS ${DEUCE_COUNTRIES} deuce_country_rows REGEX "^[0-9]")
list(LENGTH deuce_country_rows deuce_country_count)
if(NOT deuce_country_count EQUAL 20)
  message(FATAL_ERROR "${DEUCE_COUNTRIES} lists ${deuce_country_count} countries; the ladder and the store need 20")
endif()
math(EXPR deuce_last_country "${deuce_country_count} - 1")

set(deuce_parts ${CMAKE_CURRENT_BINARY_DIR}/manifest_parts)
set(deuce_asset_outputs)

# Flags and icon, drawn by a small program built for this machine.
if(CMAKE_CROSSCOMPILING)
  set(DEUCE_FLAGGEN "" CACHE FILEPATH "deuce_flaggen built for the build machine")
  if(NOT DEUCE_FLAGGEN)
    message(FATAL_ERROR "Cross-compiling: build deuce_flaggen natively and pass -DDEUCE_FLAGGEN=<path>")
  endif()
  set(deuce_flaggen_command ${DEUCE_FLAGGEN})
  set(deuce_flaggen_depends ${DEUCE_FLAGGEN})
else()
  add_executable(deuce_flaggen ${CMAKE_CURRENT_LIST_DIR}/flaggen.cpp)
  target_compile_options(deuce_flaggen PRIVATE ${DEUCE_WARNINGS})
  target_include_directories(deuce_flaggen SYSTEM PRIVATE ${DEUCE_STB_DIR})
  set(deuce_flaggen_command $<TARGET_FILE:deuce_flaggen>)
  set(deuce_flaggen_depends deuce_flaggen)
endif()
set(deuce_picture_outputs ${DEUCE_GENERATED_ASSETS}/icon.png ${deuce_parts}/pictures.tsv)
foreach(size ${DEUCE_HOME_SCREEN_ICON_SIZES})
  list(APPEND deuce_picture_outputs ${DEUCE_GENERATED_ASSETS}/web/icon_${size}.png)
endforeach()
foreach(code RANGE ${deuce_last_country})
  string(REGEX REPLACE "^([0-9])$" "0\\1" nn ${code})
  list(APPEND deuce_picture_outputs ${DEUCE_GENERATED_ASSETS}/flags/flag_${nn}.png)
endforeach()
add_custom_command(
  OUTPUT ${deuce_picture_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${deuce_parts}
  COMMAND ${deuce_flaggen_command} ${DEUCE_COUNTRIES} ${DEUCE_GENERATED_ASSETS} ${deuce_parts}/pictures.tsv
          ${DEUCE_FLAG_WIDTH} ${DEUCE_FLAG_HEIGHT} ${DEUCE_ICON_SIZE} ${DEUCE_HOME_SCREEN_ICON_SIZES}
  DEPENDS ${deuce_flaggen_depends} ${DEUCE_COUNTRIES}
  COMMENT "Drawing flags and icon"
  VERBATIM)
list(APPEND deuce_asset_outputs ${deuce_picture_outputs})

# One script run per voice; the two run side by side.
foreach(voice male female)
  set(outputs ${deuce_parts}/voice_${voice}.tsv)
  foreach(slot RANGE 14)
    string(REGEX REPLACE "^([0-9])$" "0\\1" nn ${slot})
    list(APPEND outputs ${DEUCE_GENERATED_ASSETS}/voices/${voice}/others_${nn}.ogg)
  endforeach()
  foreach(code RANGE ${deuce_last_country})
    string(REGEX REPLACE "^([0-9])$" "0\\1" nn ${code})
    list(APPEND outputs ${DEUCE_GENERATED_ASSETS}/voices/${voice}/country_${nn}.ogg)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${deuce_parts}
    COMMAND ${DEUCE_BASH} ${CMAKE_CURRENT_LIST_DIR}/make_voice.sh ${voice} ${DEUCE_VOICE_${voice}}
            ${DEUCE_COUNTRIES} ${DEUCE_ANNOUNCER_WAITS} ${DEUCE_GENERATED_ASSETS} ${deuce_parts}/voice_${voice}.tsv
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_voice.sh ${DEUCE_COUNTRIES} ${DEUCE_ANNOUNCER_WAITS}
    COMMENT "Speaking the ${voice} announcer"
    VERBATIM)
  list(APPEND deuce_asset_outputs ${outputs})
endforeach()

set(deuce_sound_names racket_hit ball_bounce ui_tap firecracker_0 firecracker_1 firecracker_2 crowd_loop applause)
set(deuce_sound_outputs ${deuce_parts}/sounds.tsv)
foreach(sound ${deuce_sound_names})
  list(APPEND deuce_sound_outputs ${DEUCE_GENERATED_ASSETS}/sounds/${sound}.ogg)
endforeach()
add_custom_command(
  OUTPUT ${deuce_sound_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${deuce_parts}
  COMMAND ${DEUCE_BASH} ${CMAKE_CURRENT_LIST_DIR}/make_sounds.sh ${DEUCE_GENERATED_ASSETS} ${deuce_parts}/sounds.tsv
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_sounds.sh
  COMMENT "Synthesising sound effects"
  VERBATIM)
list(APPEND deuce_asset_outputs ${deuce_sound_outputs})

set(deuce_font_manifest "")
foreach(font ${DEUCE_FONTS})
  add_custom_command(
    OUTPUT ${DEUCE_GENERATED_ASSETS}/fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEUCE_GENERATED_ASSETS}/fonts
    COMMAND ${DEUCE_PYFTSUBSET} ${DEUCE_FONT_DIR}/${font} --unicodes=${DEUCE_FONT_UNICODES} --no-hinting
            --drop-tables+=FFTM --output-file=${DEUCE_GENERATED_ASSETS}/fonts/${font}
    DEPENDS ${DEUCE_FONT_DIR}/${font} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Cutting ${font} down to the game's characters"
    VERBATIM)
  list(APPEND deuce_asset_outputs ${DEUCE_GENERATED_ASSETS}/fonts/${font})
  string(APPEND deuce_font_manifest "fonts/${font}\tfont\t-\n")
endforeach()
# Rewritten only when the font list changes.
file(CONFIGURE OUTPUT ${deuce_parts}/fonts.tsv CONTENT "${deuce_font_manifest}")

set(deuce_manifest_parts ${deuce_parts}/pictures.tsv ${deuce_parts}/voice_male.tsv ${deuce_parts}/voice_female.tsv
    ${deuce_parts}/sounds.tsv ${deuce_parts}/fonts.tsv)
add_custom_command(
  OUTPUT ${DEUCE_GENERATED_ASSETS}/manifest.tsv
  COMMAND ${DEUCE_BASH} ${CMAKE_CURRENT_LIST_DIR}/merge_manifest.sh ${DEUCE_GENERATED_ASSETS}/manifest.tsv
          ${deuce_manifest_parts}
  DEPENDS ${deuce_manifest_parts} ${CMAKE_CURRENT_LIST_DIR}/merge_manifest.sh
  COMMENT "Writing the asset manifest"
  VERBATIM)
list(APPEND deuce_asset_outputs ${DEUCE_GENERATED_ASSETS}/manifest.tsv)

add_custom_target(deuce_generated_assets DEPENDS ${deuce_asset_outputs})
add_dependencies(deuce_assets deuce_generated_assets)
