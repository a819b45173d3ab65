# The Android build's libraries (the NDK through Gradle's externalNativeBuild): SDL2 and its
# satellites and SQLite built from the sources scripts/android-sources laid in ZOBRIN_ANDROID_DEPS,
# under the target names of the desktop's packages, so the rest of the build does not care which
# it links. SDL2 stays a shared library (SDLActivity loads libSDL2.so and checks its version);
# the others are linked into libmain.so.
if(NOT ZOBRIN_ANDROID_DEPS OR NOT EXISTS "${ZOBRIN_ANDROID_DEPS}/.complete")
  message(FATAL_ERROR "ZOBRIN_ANDROID_DEPS must name the folder scripts/android-sources filled")
endif()
enable_language(C)
find_package(Threads REQUIRED)

set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZOBRIN_ANDROID_DEPS}/SDL2 ${CMAKE_BINARY_DIR}/deps/SDL2 EXCLUDE_FROM_ALL)

# The satellites' option() calls honour these plain variables (their CMake minimum is 3.14 or more).
set(BUILD_SHARED_LIBS OFF)
# PNG and JPEG through stb_image, SVG through nanosvg: all built in, no third-party libraries.
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_DEPS_SHARED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_BACKEND_STB ON CACHE BOOL "" FORCE)
set(SDL2IMAGE_SVG ON CACHE BOOL "" FORCE)
foreach(format AVIF JXL TIF WEBP)
  set(SDL2IMAGE_${format} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${ZOBRIN_ANDROID_DEPS}/SDL2_image ${CMAKE_BINARY_DIR}/deps/SDL2_image EXCLUDE_FROM_ALL)

# FreeType from the release archive's external/ folder.
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2TTF_HARFBUZZ OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZOBRIN_ANDROID_DEPS}/SDL2_ttf ${CMAKE_BINARY_DIR}/deps/SDL2_ttf EXCLUDE_FROM_ALL)

# WAV and Ogg (the built-in decoder), as on the web.
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_DEPS_SHARED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_CMD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_WAVE ON CACHE BOOL "" FORCE)
foreach(format FLAC MOD MP3 MIDI OPUS)
  set(SDL2MIXER_${format} OFF CACHE BOOL "" FORCE)
endforeach()
set(SDL2MIXER_VORBIS STB CACHE STRING "" FORCE)
add_subdirectory(${ZOBRIN_ANDROID_DEPS}/SDL2_mixer ${CMAKE_BINARY_DIR}/deps/SDL2_mixer EXCLUDE_FROM_ALL)

add_library(zobrin_sqlite STATIC ${ZOBRIN_ANDROID_DEPS}/sqlite/sqlite3.c)
target_include_directories(zobrin_sqlite PUBLIC ${ZOBRIN_ANDROID_DEPS}/sqlite)
target_compile_definitions(zobrin_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_link_libraries(zobrin_sqlite PRIVATE Threads::Threads)
add_library(SQLite::SQLite3 ALIAS zobrin_sqlite)

# nlohmann/json is header-only: the build machine's Debian copy (nlohmann-json3-dev), seen through
# a folder that holds nothing else, as in the web build.
set(ZOBRIN_ANDROID_JSON_INCLUDE ${CMAKE_BINARY_DIR}/android-include)
file(MAKE_DIRECTORY ${ZOBRIN_ANDROID_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${ZOBRIN_ANDROID_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${ZOBRIN_ANDROID_JSON_INCLUDE})
