// The sheets the page draws from, as the program's loaders read them from
// the BMP files (made at build time by zarvo-web-sheets; the page has no
// SDL): the pictures in the order of kPictureFiles, then the font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "inputs/catalogue.hpp"

struct PageSheet {
    const char* name;  // the BMP file it was read from
    int width;
    int height;
    int pitch;      // bytes from one row to the next
    int cell_size;  // 512 for a picture, 8 for the font
    const std::uint8_t* bytes;
    std::size_t size;  // height * pitch
};

extern const PageSheet kPageSheets[std::size(kPictureFiles) + 1];
