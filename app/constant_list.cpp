/*
 * Builds the constant list by appending lines to one string, in the order of the calls in
 * list_constants. add writes one "name value" line. add_tests writes a name followed by the menu
 * numbers of every catalogue entry that its predicate accepts. The picture file lines are built
 * directly from kPictureFiles and kCatalogue.
 */
#include "app/constant_list.hpp"

#include "app/compose_frame.hpp"
#include "app/frame_layout.hpp"
#include "display/canvas.hpp"
#include "display/tile_sheet.hpp"
#include "inputs/catalogue.hpp"
#include "inputs/grey_sheet.hpp"

namespace {

// The value is taken as long long so that every integer constant prints through std::to_string in
// decimal; a float constant must be cast by the caller.
void add(std::string& list, const char* name, long long value) {
    list += std::string(name) + " " + std::to_string(value) + "\n";
}

// The numbers of the tests for which `which` holds, in menu order.
template <typename Which>
void add_tests(std::string& list, const char* name, Which which) {
    // The name is written even when no test matches, which leaves a line holding the name alone.
    list += name;
    for (int test = 0; test < kTestCount; ++test) {
        if (which(kCatalogue[test])) {
            list += " " + std::to_string(test);
        }
    }
    list += "\n";
}

}  // namespace

std::string list_constants() {
    std::string list;
    add(list, "full_layout_width", kFullLayoutWidth);
    add(list, "condensed_layout_width", kCondensedLayoutWidth);
    add(list, "explore_layout_width", kExploreLayoutWidth);
    add(list, "canvas_height", kCanvasHeight);
    add(list, "window_x", kWindowX);
    add(list, "window_y", kWindowY);
    add(list, "panel_side", kPanelSide);
    add(list, "panel_top", kPanelTop);
    add(list, "input_panel_x", kInputPanelX);
    add(list, "magnitude_panel_x", kMagnitudePanelX);
    add(list, "phase_panel_x", kPhasePanelX);
    add(list, "reconstruction_panel_x", kReconstructionPanelX);
    add(list, "caption_y", kCaptionY);
    add(list, "help_x", kHelpX);
    add(list, "help_y", kHelpY);
    add(list, "menu_x", kMenuX);
    add(list, "menu_top", kMenuTop);
    add(list, "menu_row_height", kMenuRowHeight);
    add(list, "menu_bar_width", kMenuBarWidth);
    add(list, "menu_bar_height", kMenuBarHeight);
    add(list, "rate_text_from_right", kRateTextFromRight);
    add(list, "rate_line_bottom", kRateLineBottom);
    // The cast truncates toward zero to keep every value an integer; 60.0f prints as 60.
    add(list, "magnitude_gain", static_cast<long long>(kMagnitudeGain));
    add(list, "phase_period", kPhasePeriod);
    add(list, "font_cell_size", kFontCellSize);
    // A file name, not a number, so it is appended directly instead of through add.
    list += std::string("font_file ") + kFontFile + "\n";
    list += "picture_files";
    for (const PictureFile& file : kPictureFiles) {
        list += std::string(" ") + file.name;
    }
    list += "\n";
    add(list, "picture_side", kSheetSide);
    add(list, "max_picture_side", kMaxPictureSide);
    add(list, "max_picture_file_bytes", kMaxPictureFileBytes);
    add(list, "test_count", kTestCount);
    add_tests(list, "picture_tests",
              [](const TestEntry& e) { return e.kind == TestKind::kPicture; });
    // For each entry in menu order, every picture file whose sheet is that entry's sheet is named.
    // Entries with a null sheet add nothing, and if two files shared one sheet, both names would
    // follow that entry.
    list += "picture_test_files";
    for (const TestEntry& entry : kCatalogue) {
        for (const PictureFile& file : kPictureFiles) {
            if (entry.sheet != nullptr && entry.sheet == file.sheet) {
                list += std::string(" ") + file.name;
            }
        }
    }
    list += "\n";
    add_tests(list, "moving_tests", [](const TestEntry& e) { return e.moves; });
    return list;
}
