// The program's constants for code outside C++: zarvo-render --list-constants
// prints this list for the scripts and the Python tests, and the page's
// module hands it to the page, so that each constant is named once, here in
// C++, for every language.
#pragma once

#include <string>

// One constant a line, "name value", or "name value value ..." for a list
// (the picture files in the order they are read; the picture tests'
// numbers, their files and the moving tests' numbers in menu order). Names
// are lower case with underscores; values are decimal integers or file
// names.
std::string list_constants();
