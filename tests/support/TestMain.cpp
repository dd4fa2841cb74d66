// The GoogleTest entry of every suite. It takes the C library's locale from
// the environment, as a real program (Qt's among them) does, so that running
// the suite under LC_ALL=de_DE.UTF-8 shows any number written with a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (std::setlocale(LC_ALL, "") == nullptr && std::getenv("LC_ALL") != nullptr) {
    // A pass under a locale that is not installed would quietly test the C locale again.
    std::fprintf(stderr, "The locale LC_ALL=%s is not installed (locale -a lists those that are).\n",
                 std::getenv("LC_ALL"));
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
