// The sweep's entries, by name, for the tests that run them in other
// orders than the sweep's (the history walked at random): a command of the
// command table (its Name(): a menu item's object name, "BrushStroke"), a
// gesture of the gesture table. A name of neither is a test failure.
#pragma once

#include "SweepHarness.h"

#include <string>

TSweepCommand SweptCommand(const std::string& Name);
TSweepCommand SweptGesture(const std::string& Name);
