# The web build's libraries (emscripten): the wasm SDL2 family and SQLite that
# scripts/build-web-deps built into ZOBRIN_WEB_DEPS, as imported targets named like the native
# ones, so the rest of the build does not care which it links.
#
# By path rather than through the libraries' own CMake files: SDL2_image's static config asks for
# a JPEG library the built-in loaders do not need, and emscripten would take `-lSDL2_mixer` for
# one of its downloadable ports.
if(NOT ZOBRIN_WEB_DEPS OR NOT EXISTS "${ZOBRIN_WEB_DEPS}/.complete")
  message(FATAL_ERROR "ZOBRIN_WEB_DEPS must name the prefix scripts/build-web-deps printed")
endif()

function(zobrin_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${ZOBRIN_WEB_DEPS}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZOBRIN_WEB_DEPS}/include;${ZOBRIN_WEB_DEPS}/include/SDL2")
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

zobrin_web_library(SDL2::SDL2 libSDL2.a)
zobrin_web_library(zobrin_web_freetype libfreetype.a)
zobrin_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
zobrin_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 zobrin_web_freetype)
zobrin_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
zobrin_web_library(SQLite::SQLite3 libsqlite3.a)

# nlohmann/json is header-only: Debian's copy, seen through a folder that holds nothing else
# (the host's /usr/include must stay out of a wasm build).
set(ZOBRIN_WEB_JSON_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ZOBRIN_WEB_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${ZOBRIN_WEB_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${ZOBRIN_WEB_JSON_INCLUDE})

# No threads in the web build: the kits run pumped from the frame there.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
