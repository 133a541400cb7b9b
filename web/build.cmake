# The web build: the same engine and game as WebAssembly with a page of our own, configured with
# emcmake (tools/web_build.sh does all of it). Included from the top CMakeLists.txt when the
# compiler is emscripten; the desktop's tests, benchmarks and asset generators are not built here.
#
#   DEUCE_WEB_DEPS    the libraries tools/web_deps.sh built (its printed prefix)
#   DEUCE_WEB_ASSETS  generated assets (flags, voices, sounds, fonts) from a desktop build tree
#   DEUCE_WEB_OUT     the static folder the page goes to: content-hashed files with their Brotli and
#                     gzip copies, the page, its service worker and app manifest (tools/web_pack.mjs)
set(DEUCE_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly libraries (tools/web_deps.sh)")
set(DEUCE_WEB_ASSETS "" CACHE PATH "Generated assets of a desktop build (build/release/assets)")
set(DEUCE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
foreach(var DEUCE_WEB_DEPS DEUCE_WEB_ASSETS)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "${var} must name a folder (got '${${var}}'); tools/web_build.sh sets it")
  endif()
endforeach()
if(NOT EXISTS "${DEUCE_WEB_ASSETS}/manifest.tsv")
  message(FATAL_ERROR "${DEUCE_WEB_ASSETS} has no manifest.tsv: build the desktop assets first")
endif()

set(DEUCE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    # clang 14 warns that <experimental/coroutine> is deprecated; it is the only one its library has.
    -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
if(DEUCE_WERROR)
  list(APPEND DEUCE_WARNINGS -Werror)
endif()

# emcc finds its writable cache and acorn through these; kept so that a plain
# `cmake --build build/web-tree` works outside tools/web_build.sh too.
if(DEFINED ENV{EM_CONFIG})
  set(deuce_em_env ${CMAKE_COMMAND} -E env EM_CONFIG=$ENV{EM_CONFIG} NODE_PATH=/usr/share/nodejs)
  set(CMAKE_C_COMPILER_LAUNCHER ${deuce_em_env})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${deuce_em_env})
  set(CMAKE_CXX_LINKER_LAUNCHER ${deuce_em_env})
endif()

# Debian's header-only libraries, each from a folder holding nothing else, so the host's C library
# headers never meet emscripten's.
set(deuce_host_headers ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${deuce_host_headers})
if(NOT EXISTS ${deuce_host_headers}/glm)
  file(CREATE_LINK /usr/include/glm ${deuce_host_headers}/glm SYMBOLIC)
endif()
# inih's header (libinih-dev) declares what platform/web/ini.c defines.
if(NOT EXISTS ${deuce_host_headers}/ini.h)
  file(CREATE_LINK /usr/include/ini.h ${deuce_host_headers}/ini.h SYMBOLIC)
endif()

# The page's file system: authored assets and generated ones, each root as on the desktop.
set(deuce_web_authored /assets/authored)
set(deuce_web_generated /assets/generated)

file(GLOB deuce_platform_sources CONFIGURE_DEPENDS platform/*.cpp platform/*/*.cpp platform/web/*.c)
# The browser's own backends take the place of libcurl, the desktop window and EGL.
list(FILTER deuce_platform_sources EXCLUDE REGEX "/platform/(http_curl|window|render/egl_context)\\.cpp$")
# The announcer's waits, made from the same table as on the desktop.
include(${CMAKE_SOURCE_DIR}/tools/announcer_waits.cmake)
# The same per-folder libraries as on the desktop, so an include against the layers fails here too.
include(${CMAKE_SOURCE_DIR}/tools/layers.cmake)
target_include_directories(deuce_announcer PUBLIC ${DEUCE_GENERATED_HEADERS})

# Ours before emscripten's own (SDL 1) headers, which its compiler otherwise finds first.
target_include_directories(deuce_platform SYSTEM BEFORE PUBLIC
  ${DEUCE_WEB_DEPS}/include/SDL2 ${DEUCE_WEB_DEPS}/include ${DEUCE_WEB_DEPS}/include/bullet
  ${deuce_host_headers} /usr/include/stb)
# The person-like player builds on no folder; glm is its one library.
target_include_directories(deuce_person SYSTEM PUBLIC ${deuce_host_headers})
# They share the desktop's headers, whose libcurl and EGL handles go unused here.
set_source_files_properties(platform/web/http.cpp platform/web/egl_context.cpp
  PROPERTIES COMPILE_OPTIONS -Wno-unused-private-field)
target_compile_definitions(deuce_platform PUBLIC
  DEUCE_VERSION="${PROJECT_VERSION}"
  DEUCE_SOURCE_ASSETS="${deuce_web_authored}"
  DEUCE_BUILD_ASSETS="${deuce_web_generated}")
set(deuce_web_libs
  ${DEUCE_WEB_DEPS}/lib/libSDL2_mixer.a ${DEUCE_WEB_DEPS}/lib/libSDL2.a
  ${DEUCE_WEB_DEPS}/lib/libBulletDynamics.a ${DEUCE_WEB_DEPS}/lib/libBulletCollision.a
  ${DEUCE_WEB_DEPS}/lib/libLinearMath.a ${DEUCE_WEB_DEPS}/lib/libpugixml.a
  ${DEUCE_WEB_DEPS}/lib/libsqlite3.a ${DEUCE_WEB_DEPS}/lib/libturbojpeg.a
  ${DEUCE_WEB_DEPS}/lib/libspng_static.a ${DEUCE_WEB_DEPS}/lib/libz.a)
target_link_libraries(deuce_platform PUBLIC ${deuce_web_libs})

add_executable(deuce app/main.cpp app/heap_hook.cpp)
target_compile_options(deuce PRIVATE ${DEUCE_WARNINGS})
target_link_libraries(deuce PRIVATE deuce_app)
# The page is put together in a staging folder; tools/web_pack.mjs names it by content into DEUCE_WEB_OUT.
set(deuce_web_stage ${CMAKE_BINARY_DIR}/page)
set_target_properties(deuce PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${deuce_web_stage})

# Every asset file: the page's data package is made again when one changes.
file(GLOB_RECURSE deuce_web_asset_files CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/* ${DEUCE_WEB_ASSETS}/*)
set(deuce_page_sources ${CMAKE_SOURCE_DIR}/web/pre.js)
set_property(TARGET deuce PROPERTY LINK_DEPENDS ${deuce_web_asset_files} ${deuce_page_sources})
target_link_options(deuce PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_deuce_probe_engine,_deuce_probe_object,_deuce_probe_pref,_deuce_probe_answer,_deuce_probe_download,_deuce_probe_download_result,_deuce_probe_controls]
  -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,allocateUTF8]
  # What SDL2's browser audio calls in the runtime (emscripten's own SDL2 port adds the same).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
  -lidbfs.js
  # SHELL: keeps each flag with its value (CMake would merge the repeated flags).
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${deuce_web_authored}"
  "SHELL:--preload-file ${DEUCE_WEB_ASSETS}@${deuce_web_generated}"
  # The home-screen icons are the page's, not the game's.
  "SHELL:--exclude-file ${DEUCE_WEB_ASSETS}/web")

# The page itself, its scripts, service worker and app manifest, and the icons, staged beside the
# game; then named by content, compressed and listed for the service worker.
find_program(DEUCE_NODE node)
if(NOT DEUCE_NODE)
  message(FATAL_ERROR "node not found: tools/web_build.sh installs it")
endif()
set(deuce_page_files index.html page.js page.css sw.js manifest.webmanifest)
set(deuce_page_inputs)
foreach(f ${deuce_page_files})
  list(APPEND deuce_page_inputs ${CMAKE_SOURCE_DIR}/web/${f})
endforeach()
set(deuce_page_icons ${DEUCE_WEB_ASSETS}/icon.png ${DEUCE_WEB_ASSETS}/web/icon_192.png ${DEUCE_WEB_ASSETS}/web/icon_512.png)
add_custom_command(
  OUTPUT ${DEUCE_WEB_OUT}/index.html ${DEUCE_WEB_OUT}/sw.js
  COMMAND ${DEUCE_NODE} ${CMAKE_SOURCE_DIR}/tools/web_pack.mjs ${deuce_web_stage} ${DEUCE_WEB_OUT}
          ${deuce_page_inputs} ${deuce_page_icons}
  DEPENDS deuce ${deuce_web_stage}/deuce.js ${deuce_page_inputs} ${deuce_page_icons}
          ${CMAKE_SOURCE_DIR}/tools/web_pack.mjs
  COMMENT "Naming the page's files by content and compressing them"
  VERBATIM)
add_custom_target(deuce_site ALL DEPENDS ${DEUCE_WEB_OUT}/index.html ${DEUCE_WEB_OUT}/sw.js)
