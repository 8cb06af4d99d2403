// Failures of the driver: what it tried, on what, and the system's word on it. They are the test
// support library's, whose files, registry and screenshot helpers the driver builds on and hands
// on to the scenarios under its own namespace. Tests let these escape; GoogleTest reports the
// text as the test's failure.
#pragma once
#include "failure.h"

namespace zv::e2e {

using namespace zv::test;
using DriverError = zv::test::SupportError;

}  // namespace zv::e2e
