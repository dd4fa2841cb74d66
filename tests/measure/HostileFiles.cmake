# Files made to hang, crash or fool the measure, written object by object or byte by byte: for
# the measure tests and for bench/measure-hostile, which times them.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../support/TestSupport.cmake)
add_library(varnholt_hostile_files STATIC ${CMAKE_CURRENT_LIST_DIR}/HostileFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostileTiffs.cpp ${CMAKE_CURRENT_LIST_DIR}/RawPdf.cpp)
target_include_directories(varnholt_hostile_files PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(varnholt_hostile_files PUBLIC varnholt_test_support PRIVATE varnholt_warnings)

# Rasters made to exhaust or fool the raster front, byte by byte (zlib for PNG
# and TIFF data, libcups for its raster headers): for the measure tests and for
# bench/measure-hostile. Linux only, as libcups is.
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HOSTILE_ZLIB REQUIRED IMPORTED_TARGET zlib)
  find_library(HOSTILE_CUPS_LIBRARY cups REQUIRED)
  add_library(varnholt_hostile_rasters STATIC ${CMAKE_CURRENT_LIST_DIR}/HostileRasters.cpp)
  target_include_directories(varnholt_hostile_rasters PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(varnholt_hostile_rasters PRIVATE PkgConfig::HOSTILE_ZLIB ${HOSTILE_CUPS_LIBRARY} varnholt_warnings)
endif()
