// The expression evaluator behind every numeric field: arithmetic, parentheses, powers, functions, variables and
// assignments, metric suffixes and feet-inch-fraction forms, giving one value in the model unit.
#pragma once

#include <cstdint>

struct VARIABLE;

// Evaluates `text` into *result, in the model unit of `unitCode` (the model unit code: 0 mm ... 6 km, 7 inch,
// 8 foot, 12 yard, 13 mile). `metric` 1: a plain number is in the model unit; 0: a plain number is in inches.
// Answers 0 on failure (*result keeps what was evaluated before the fault; no assignment is stored), 1 on success,
// 2 on success when an assignment created a variable in *ppVar (the caller refreshes its lists of variables).
int Imperial_Evaluate(const char* text, VARIABLE** ppVar, int32_t* piNbVar, double* result, int unitCode,
                      uint8_t metric);
