// Plug-in and parameter ids of the test module (shared with the tests that drive it).
#pragma once

#include "hostsdk/core.h"

constexpr Int32 TESTTAG_ID = 1000001;      // the expression tag "TestTag"
constexpr Int32 TESTCOMMAND_ID = 1000002;  // the command "TestCommand"

constexpr Int32 TESTTAG_STEP = 1000;   // Float: moved along x per evaluation (default 1.0)
constexpr Int32 TESTTAG_FRAME = 1001;  // Int32: frame of the last evaluation (-1 before the first)
constexpr Int32 TESTTAG_COUNT = 1002;  // Int32: evaluations so far
