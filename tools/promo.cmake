# The sample promotion feeds and their pictures, so the promotion panel shows something with no
# server: the feeds are copied and the pictures drawn into ${DEUCE_GENERATED_ASSETS}/promo, side by
# side, because the feeds name their pictures relative to themselves.
get_filename_component(DEUCE_PROMO_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../assets/promo ABSOLUTE)
set(deuce_promo_out ${DEUCE_GENERATED_ASSETS}/promo)
set(deuce_promo_outputs)

foreach(feed CrossPromoAndroid.xml CrossPromoiOS.xml CrossPromoWeb.xml)
  add_custom_command(
    OUTPUT ${deuce_promo_out}/${feed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${deuce_promo_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DEUCE_PROMO_SOURCE}/${feed} ${deuce_promo_out}/${feed}
    DEPENDS ${DEUCE_PROMO_SOURCE}/${feed}
    COMMENT "Copying the sample feed ${feed}"
    VERBATIM)
  list(APPEND deuce_promo_outputs ${deuce_promo_out}/${feed})
endforeach()

if(CMAKE_CROSSCOMPILING)
  set(DEUCE_PROMOGEN "" CACHE FILEPATH "deuce_promogen built for the build machine")
  if(NOT DEUCE_PROMOGEN)
    message(FATAL_ERROR "Cross-compiling: build deuce_promogen natively and pass -DDEUCE_PROMOGEN=<path>")
  endif()
  set(deuce_promogen_command ${DEUCE_PROMOGEN})
  set(deuce_promogen_depends ${DEUCE_PROMOGEN})
else()
  add_executable(deuce_promogen ${CMAKE_CURRENT_LIST_DIR}/promogen.cpp)
  target_compile_options(deuce_promogen PRIVATE ${DEUCE_WARNINGS})
  target_include_directories(deuce_promogen SYSTEM PRIVATE /usr/include/stb)
  set(deuce_promogen_command $<TARGET_FILE:deuce_promogen>)
  set(deuce_promogen_depends deuce_promogen)
endif()

# Adding a row re-runs the configure step, so every picture is a declared output.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DEUCE_PROMO_SOURCE}/pictures.tsv)
file(STRINGS ${DEUCE_PROMO_SOURCE}/pictures.tsv deuce_promo_rows REGEX "^[^#]")
set(deuce_promo_pictures)
foreach(row ${deuce_promo_rows})
  string(REGEX MATCH "^[^\t ]+" picture "${row}")
  list(APPEND deuce_promo_pictures ${deuce_promo_out}/${picture})
endforeach()
add_custom_command(
  OUTPUT ${deuce_promo_pictures}
  COMMAND ${deuce_promogen_command} ${DEUCE_PROMO_SOURCE}/pictures.tsv ${deuce_promo_out}
  DEPENDS ${deuce_promogen_depends} ${DEUCE_PROMO_SOURCE}/pictures.tsv
  COMMENT "Drawing the sample promotion pictures"
  VERBATIM)
list(APPEND deuce_promo_outputs ${deuce_promo_pictures})

add_custom_target(deuce_promo_assets DEPENDS ${deuce_promo_outputs})
add_dependencies(deuce_assets deuce_promo_assets)
