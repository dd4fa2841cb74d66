#pragma once

// The conditions of the truth matrix, each a row of the table: its cases are
// drawn from a seeded generator, so every run makes the same ones.

#include <string>
#include <vector>

#include "TruthCase.h"

namespace truth {

struct Condition {
  std::string name;
  std::vector<Case> cases;
};

// casesPerCondition cases for each condition (the quick matrix asks for few).
std::vector<Condition> MatrixConditions(int casesPerCondition);

// The reading conditions: pages of twenty sizes, printed and scanned as in the
// matrix, whose own "W x H" and "Page n" lines are to be read.
std::vector<Condition> ReadingConditions(int casesPerCondition);

}  // namespace truth
