# Files made to hang, crash or fool the measure, written object by object: for
# the measure tests and for bench/measure-hostile, which times them.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../support/TestSupport.cmake)
add_library(varnholt_hostile_files STATIC ${CMAKE_CURRENT_LIST_DIR}/HostileFiles.cpp ${CMAKE_CURRENT_LIST_DIR}/RawPdf.cpp)
target_include_directories(varnholt_hostile_files PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(varnholt_hostile_files PUBLIC varnholt_test_support PRIVATE varnholt_warnings)
