# The announcer's waits, written once in assets/data/announcer_waits.tsv, become constants of the game
# in ${CMAKE_BINARY_DIR}/generated/announcer/announcer_waits.h; tools/make_voice.sh reads the same file.
get_filename_component(DEUCE_ANNOUNCER_WAITS ${CMAKE_CURRENT_LIST_DIR}/../assets/data/announcer_waits.tsv ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DEUCE_ANNOUNCER_WAITS})
file(STRINGS ${DEUCE_ANNOUNCER_WAITS} deuce_wait_rows REGEX "^[^#]")
set(deuce_wait_lines "")
foreach(row IN LISTS deuce_wait_rows)
  if(NOT row MATCHES "^([a-z_]+)\t([0-9]+(\\.[0-9]+)?)(\t.*)?$")
    message(FATAL_ERROR "${DEUCE_ANNOUNCER_WAITS}: '${row}' is not NAME<tab>SECONDS<tab>NOTE")
  endif()
  string(APPEND deuce_wait_lines "inline constexpr float ${CMAKE_MATCH_1} = ${CMAKE_MATCH_2}f;\n")
endforeach()
set(DEUCE_GENERATED_HEADERS ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${DEUCE_GENERATED_HEADERS}/announcer/announcer_waits.h CONTENT
"#pragma once
// Made by the build from assets/data/announcer_waits.tsv: seconds between the announcer's calls.
namespace deuce::announcer_waits {

${deuce_wait_lines}
}  // namespace deuce::announcer_waits
")
