# Finds the system libraries the project builds on (Debian packages; see tools/setup.sh).
# Every dependency becomes an imported target named vx::<name>.
find_package(PkgConfig REQUIRED)

function(vexa_pkg target module)
  pkg_check_modules(${target} REQUIRED IMPORTED_TARGET ${module})
  add_library(vx::${target} ALIAS PkgConfig::${target})
endfunction()

vexa_pkg(sdl2 sdl2)
vexa_pkg(egl egl)
vexa_pkg(glesv2 glesv2)
vexa_pkg(png libpng)
vexa_pkg(zlib zlib)

find_package(Threads REQUIRED)
