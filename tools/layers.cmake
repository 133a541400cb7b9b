# One library per folder, made from the table in tools/layers.txt, for the desktop and the web build
# alike: each links the folders it builds on and sees only their headers and its own (through
# <build>/layers/<folder>/<folder>, a link to the folder), so an include against the layers fails to
# build. tools/check_layers.sh checks the sources against the same table.
#
# The includer sets deuce_platform_sources (the engine's backends differ between the two builds) and
# DEUCE_WARNINGS; every other folder is made of its own sources.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/layers.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/tools/layers.txt deuce_layer_rows REGEX "^[a-z]")
foreach(row IN LISTS deuce_layer_rows)
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(POP_FRONT fields folder target)
  set(deps "")
  foreach(below IN LISTS fields)
    if(NOT DEFINED deuce_library_of_${below})
      message(FATAL_ERROR "tools/layers.txt: ${folder} builds on '${below}', which is not listed above it")
    endif()
    list(APPEND deps ${deuce_library_of_${below}})
  endforeach()
  set(deuce_library_of_${folder} ${target})
  if(folder STREQUAL "platform")
    set(sources ${deuce_platform_sources})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*/*.cpp)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/heap_hook.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  set(link_dir ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${link_dir})
  if(NOT EXISTS ${link_dir}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link_dir}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${link_dir})
  target_compile_options(${target} PRIVATE ${DEUCE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${deps})
endforeach()
