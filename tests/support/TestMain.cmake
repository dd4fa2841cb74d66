# main() for the GoogleTest suites, in place of gtest_main: it takes the
# locale from the environment. The Linux and the Windows tests both link it.
include_guard(GLOBAL)
add_library(varnholt_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/TestMain.cpp)
target_link_libraries(varnholt_test_main PUBLIC GTest::gtest PRIVATE varnholt_warnings)
