/*
 * Copies the test table and finds its picture rows: the first one, or -1 when there is none, and
 * all their numbers as a message lists them.
 */
#include "inputs/catalogue.hpp"

#include <algorithm>

void fill_catalogue(TestEntry (&catalogue)[kTestCount]) {
    std::copy(std::begin(kCatalogue), std::end(kCatalogue), catalogue);
}

int first_picture_test() {
    for (int test = 0; test < kTestCount; ++test) {
        if (is_picture_test(test)) {
            return test;
        }
    }
    return -1;
}

std::string picture_test_numbers() {
    std::string numbers;
    int left = 0;
    for (int test = 0; test < kTestCount; ++test) {
        left += is_picture_test(test) ? 1 : 0;
    }
    for (int test = 0; test < kTestCount; ++test) {
        if (!is_picture_test(test)) {
            continue;
        }
        --left;
        numbers += std::to_string(test);
        // `left` counts the picture tests still to come. For tests 0, 1 and 2 it goes 2, 1, 0,
        // which gives ", ", then " or ", then nothing.
        numbers += left > 1 ? ", " : left == 1 ? " or " : "";
    }
    return numbers;
}
