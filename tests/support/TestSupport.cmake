# The test helpers that need no GoogleTest (reading a PDF back with libqpdf,
# running the PDF tools, temporary folders): tests/ links them, and so does
# bench/, which is built without the tests.
include_guard(GLOBAL)
add_library(varnholt_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ContentWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExternalTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfReadBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TempFolder.cpp)
target_include_directories(varnholt_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(varnholt_test_support PUBLIC varnholt_qpdf PRIVATE varnholt_warnings)
# qpdf's headers warn unless told which PointerHolder era the code is written for.
target_compile_definitions(varnholt_test_support PUBLIC POINTERHOLDER_TRANSITION=4)
