# Builds tamber with the project as a subdirectory of tools/subproject, the cheapest way that
# still compiles and links all of it (no optimisation, no debug information, no sanitizers, no
# tests or benchmarks), then checks that the program holds the cross-promotion client.
#   cmake -DBUILD=<folder> [-DJOBS=N] -P tools/subproject-build.cmake
# $VEXA_BUILD_JOBS, when set, caps the parallel jobs (on a machine shared with others).
if(NOT BUILD)
  message(FATAL_ERROR "BUILD (the build folder) is not set")
endif()
get_filename_component(HERE "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${HERE}/subproject -B ${BUILD} -G Ninja
          -DCMAKE_BUILD_TYPE=Check -DVEXA_TESTS=OFF -DVEXA_BENCH=OFF -DVEXA_SANITIZE=OFF
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the outer project failed")
endif()
set(parallel)
if(DEFINED ENV{VEXA_BUILD_JOBS})
  set(JOBS $ENV{VEXA_BUILD_JOBS})
endif()
if(JOBS)
  set(parallel -j ${JOBS})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target tamber ${parallel} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "tamber does not build inside another project")
endif()
# The client's own texts are in the program, the stand-in's are not.
file(STRINGS ${BUILD}/bin/tamber client REGEX "sarvo_ad_banner_data")
file(STRINGS ${BUILD}/bin/tamber without REGEX "cross-promotion client not built in")
if(NOT client OR without)
  message(FATAL_ERROR "tamber was built without the cross-promotion client inside another project")
endif()
