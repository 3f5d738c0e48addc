// The test inputs: one table, a row per test in menu order. A row is all
// there is to know of a test (its label, whether it is a picture or a
// pattern, whether it moves, its generator and, for a picture, its sheet);
// the number of tests is the table's size, and every front end, test and
// tool takes both from here.
#pragma once

#include <iterator>
#include <string>

#include "display/tile_sheet.hpp"
#include "inputs/images.hpp"
#include "inputs/patterns.hpp"
#include "inputs/test_context.hpp"
#include "spectrum/complex_grid.hpp"

enum class TestKind {
    kPicture,  // shows a sheet of the context; a picture of the user's can take its place
    kPattern,  // computed from the phase alone
};

struct TestEntry {
    TestGenerator generator;
    const char* label;  // the menu's text
    TestKind kind;
    bool moves;  // the phase changes what it draws
    // A picture test's sheet in the context; null for a pattern.
    TileSheet TestContext::*sheet;
};

// A pattern that reads nothing of the context, as a row's generator.
template <void (*Fill)(float phase, ComplexGrid& grid)>
void pattern_test(float phase, ComplexGrid& grid, const TestContext& /*context*/) {
    Fill(phase, grid);
}

// "Thingie" over the context's tables.
inline void thingie_test(float phase, ComplexGrid& grid, const TestContext& context) {
    gen_thingie(phase, grid, context.thingie);
}

inline constexpr TestEntry kCatalogue[] = {
    {gen_ostrel_image, "Ostrel", TestKind::kPicture, false, &TestContext::ostrel},
    {gen_sierpinsky_image, "Sierpinsky", TestKind::kPicture, false, &TestContext::sierpinsky},
    {gen_vhs_image, "VHS", TestKind::kPicture, false, &TestContext::vhs},
    {pattern_test<gen_horizontal_sine>, "Horizontal Sine", TestKind::kPattern, false, nullptr},
    {pattern_test<gen_vertical_sine>, "Vertical Sine", TestKind::kPattern, false, nullptr},
    {pattern_test<gen_pattern>, "Pattern", TestKind::kPattern, false, nullptr},
    {pattern_test<gen_vertical_line>, "Vertical Line", TestKind::kPattern, true, nullptr},
    {pattern_test<gen_rotating_box>, "Rotating Box", TestKind::kPattern, true, nullptr},
    {pattern_test<gen_pulsating_sphere>, "Pulsating Sphere", TestKind::kPattern, true, nullptr},
    {thingie_test, "Thingie", TestKind::kPattern, true, nullptr},
};

constexpr int kTestCount = static_cast<int>(std::size(kCatalogue));

// The catalogue, as the program's state keeps it.
void fill_catalogue(TestEntry (&catalogue)[kTestCount]);

// Whether `test` is a picture test (false for a number outside the table).
constexpr bool is_picture_test(int test) {
    return test >= 0 && test < kTestCount && kCatalogue[test].kind == TestKind::kPicture;
}

// The first picture test in menu order.
int first_picture_test();

// The picture tests' numbers as a message names them: "0, 1 or 2".
std::string picture_test_numbers();

// The pictures' files, in the order the program reads them at start-up (the
// first that cannot be used is the one reported), each with its sheet.
struct PictureFile {
    const char* name;
    TileSheet TestContext::*sheet;
};
inline constexpr PictureFile kPictureFiles[] = {
    {"ostrel-512x512.bmp", &TestContext::ostrel},
    {"vhs-512x512.bmp", &TestContext::vhs},
    {"sierpinsky-512x512.bmp", &TestContext::sierpinsky},
};
