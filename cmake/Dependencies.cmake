# Finds the system libraries the project builds on (Debian packages; see tools/setup.sh).
# Every dependency becomes an imported target named vx::<name>.
find_package(PkgConfig REQUIRED)

function(vexa_pkg target module)
  pkg_check_modules(${target} REQUIRED IMPORTED_TARGET ${module})
  add_library(vx::${target} ALIAS PkgConfig::${target})
endfunction()

# Engine (vexa)
vexa_pkg(sdl2 sdl2)
vexa_pkg(egl egl)
vexa_pkg(glesv2 glesv2)
vexa_pkg(png libpng)
vexa_pkg(jpeg libjpeg)
vexa_pkg(webp libwebp)
vexa_pkg(zlib zlib)
vexa_pkg(minizip minizip)
vexa_pkg(tinyxml2 tinyxml2)
vexa_pkg(freetype freetype2)
vexa_pkg(fontconfig fontconfig)
vexa_pkg(sqlite3 sqlite3)
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)

# Audio, editor files, network
vexa_pkg(openal openal)
vexa_pkg(sndfile sndfile)
vexa_pkg(rapidjson RapidJSON)
vexa_pkg(curl libcurl)

find_package(Threads REQUIRED)
