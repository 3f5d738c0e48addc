// zarvo-render: composes frames with the program's own code and no window,
// and writes the canvas of the last frame as a PNG, PPM or BMP file, and its
// panels as PNG files; a picture of the user's can take the place of a
// picture test. Its options are listed by --help (usage() below); those that
// say what a frame shows are a frame request's (app/frame_request.hpp).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/compose_frame.hpp"
#include "app/constant_list.hpp"
#include "app/frame_layout.hpp"
#include "app/frame_request.hpp"
#include "app/headless.hpp"
#include "app/picture_files.hpp"
#include "app/report.hpp"
#include "app/sdl_session.hpp"
#include "display/explore_panels.hpp"
#include "display/panels.hpp"
#include "explore/probe.hpp"
#include "files/image_file.hpp"
#include "files/mask_file.hpp"
#include "files/output_files.hpp"
#include "inputs/catalogue.hpp"

namespace {

constexpr const char* kUsageHead =
    "usage: zarvo-render --out FILE.png|FILE.ppm|FILE.bmp [--panels DIR] [options]\n"
    "       zarvo-render --panels DIR [options]\n"
    "       zarvo-render --find-input-panel SHOT.ppm [options]\n"
    "       zarvo-render --list-tests | --list-constants\n"
    "\n"
    "Composes frames of zarvo with the program's own code and no window, and\n"
    "writes the canvas of the last frame as a PNG, binary PPM or 24-bit BMP\n"
    "file, and its three panels as PNG files.\n"
    "\n"
    "options:\n"
    "  --out FILE               the canvas; the name ends in .png, .ppm or .bmp\n"
    "  --panels DIR             the panels, 512 x 512 each: DIR/input.png,\n"
    "                           DIR/magnitude.png and DIR/phase.png (both\n"
    "                           spectrum panels in either layout); DIR is made\n"
    "                           if it is not there. With --explore also\n"
    "                           DIR/reconstruction.png and DIR/mask.png (the\n"
    "                           symmetric mask, grey trunc(255 * weight))\n"
    "  --picture FILE           a PNG, JPEG or BMP picture of any size (at most\n"
    "                           %d pixels a side) in place of the selected\n"
    "                           picture test (%s): turned grey (Rec. 601\n"
    "                           luma, alpha over black), turned upright by its\n"
    "                           EXIF orientation, scaled to fit 512 x 512 with\n"
    "                           its aspect kept (box filter) and centred on\n"
    "                           black; a damaged file is refused\n"
    "  --mask FILE              with --explore: a grey PNG of 512 x 512 in the\n"
    "                           magnitude panel's centred layout, each weight\n"
    "                           its grey over the largest grey of its bit\n"
    "                           depth, times the filter's; the product is made\n"
    "                           symmetric (the mean with the mirror pixel)\n"
    "  --probe ROW,COL          with --explore: print one line on what pixel\n"
    "                           ROW,COL (0 to 511 each) of the centred spectrum\n"
    "                           panels stands for in the last frame: its\n"
    "                           frequency, period and direction, and the\n"
    "                           magnitude, decibels and phase shown there\n";

constexpr const char* kUsageTail =
    "  --assets DIR             folder with the four BMP files (default .)\n"
    "  --find-input-panel SHOT  print every frame number of one phase period\n"
    "                           (1 to %d) whose input panel, for the selected\n"
    "                           test, equals the input panel of SHOT (a PPM of\n"
    "                           the whole window)\n"
    "  --list-tests             print the tests' labels, one a line, in menu\n"
    "                           order (test N on line N + 1), and exit\n"
    "  --list-constants         print the program's constants (sizes, places,\n"
    "                           file names, the picture and moving tests), one\n"
    "                           \"name value\" a line, and exit\n"
    "  --help                   print this and exit\n"
    "  --version                print the version and exit\n"
    "\n"
    "File names are not empty, and each file option comes at most once; the\n"
    "endings .png, .ppm and .bmp are read in any case. The files of a run are\n"
    "written together: all of them, or none.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written (no\n"
    "file is then written, nor left half-written), 64 for a command line it\n"
    "does not understand.\n";

struct Options {
    FrameRequest request;
    std::string assets = ".";
    std::string out;
    std::string panels;
    std::string picture;
    std::string find_input_panel;
    std::string mask;
    bool probe = false;
    int probe_row = 0;
    int probe_col = 0;
};

// ROW,COL of a panel pixel, each 0 to kPanelSide - 1.
bool parse_probe(const std::string& text, int& row, int& col) {
    int used = 0;
    return std::sscanf(text.c_str(), "%3d,%3d%n", &row, &col, &used) == 2 &&
           used == static_cast<int>(text.size()) &&
           text.find_first_of(" +-") == std::string::npos && row >= 0 && row < kPanelSide &&
           col >= 0 && col < kPanelSide;
}

// The usage, with the numbers that come from the program's tables.
std::string usage() {
    char head[4096];
    std::snprintf(head, sizeof head, kUsageHead, kMaxPictureSide, picture_test_numbers().c_str());
    char tail[2048];
    std::snprintf(tail, sizeof tail, kUsageTail, static_cast<int>(kPhasePeriod));
    return head + request_usage() + tail;
}

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "zarvo-render: %s\n(zarvo-render --help lists the options)\n",
                 message.c_str());
    std::exit(64);
}

Options parse_options(int argc, char* argv[]) {
    Options options;
    std::vector<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage_error(arg + " needs a value");
            }
            return argv[++i];
        };
        // A file option names one file: given twice, or with an empty name,
        // it would silently lose one of them (or fall back to a default).
        const auto file_name = [&]() -> std::string {
            for (const std::string& earlier : seen) {
                if (earlier == arg) {
                    usage_error(arg + " given twice");
                }
            }
            seen.push_back(arg);
            const std::string name = value();
            if (name.empty()) {
                usage_error(arg + " needs a file name, not an empty one");
            }
            return name;
        };
        const RequestField* field =
            arg.rfind("--", 0) == 0 ? find_request_field(arg.substr(2)) : nullptr;
        if (arg == "--help") {
            std::fputs(usage().c_str(), stdout);
            std::exit(0);
        } else if (arg == "--list-tests") {
            for (const TestEntry& entry : kCatalogue) {
                std::printf("%s\n", entry.label);
            }
            std::exit(0);
        } else if (arg == "--list-constants") {
            std::fputs(list_constants().c_str(), stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("zarvo-render %s\n", ZARVO_VERSION);
            std::exit(0);
        } else if (field != nullptr) {
            // A flag stands alone on the command line.
            const char* text = field->kind == FieldKind::kFlag ? "" : value();
            if (std::string error = set_request_field(options.request, *field, text);
                !error.empty()) {
                usage_error(error);
            }
        } else if (arg == "--assets") {
            options.assets = file_name();
        } else if (arg == "--out") {
            options.out = file_name();
            if (image_format_of(options.out) == ImageFormat::kUnknown) {
                usage_error("--out " + options.out + ": the name must end in .png, .ppm or .bmp");
            }
        } else if (arg == "--panels") {
            options.panels = file_name();
        } else if (arg == "--picture") {
            options.picture = file_name();
        } else if (arg == "--find-input-panel") {
            options.find_input_panel = file_name();
        } else if (arg == "--mask") {
            options.mask = file_name();
        } else if (arg == "--probe") {
            const std::string text = value();
            options.probe = true;
            if (!parse_probe(text, options.probe_row, options.probe_col)) {
                usage_error("bad probe '" + text + "' (want ROW,COL, each 0 to " +
                            std::to_string(kPanelSide - 1) + ")");
            }
        } else {
            usage_error("unknown option '" + arg + "'");
        }
    }
    if (std::string error = check_request(options.request); !error.empty()) {
        usage_error(error);
    }
    if (!options.request.view.explore && (!options.mask.empty() || options.probe)) {
        usage_error(std::string(options.probe ? "probe" : "mask") +
                    " takes effect only with explore");
    }
    if (options.out.empty() && options.panels.empty() && options.find_input_panel.empty() &&
        !options.probe) {
        usage_error("--out FILE, --panels DIR or --find-input-panel SHOT is required");
    }
    if (!options.picture.empty() && !is_picture_test(options.request.select)) {
        usage_error("--picture takes the place of a picture test: --select " +
                    picture_test_numbers());
    }
    return options;
}

// Every frame number of one phase period whose input panel equals the
// screenshot's.
[[nodiscard]] int find_input_panel(AppState& app, const Options& options) {
    RgbImage shot;
    if (const std::string error = read_ppm(options.find_input_panel, shot); !error.empty()) {
        std::fprintf(stderr, "zarvo-render: %s\n", error.c_str());
        return 1;
    }
    if (shot.width != app.canvas.width || shot.height != app.canvas.height) {
        std::fprintf(stderr, "zarvo-render: %s is %d x %d, the layout is %d x %d\n",
                     options.find_input_panel.c_str(), shot.width, shot.height, app.canvas.width,
                     app.canvas.height);
        return 1;
    }
    const TestGenerator generator = app.catalogue[options.request.select].generator;
    for (std::int32_t frame = 1; frame <= kPhasePeriod; ++frame) {
        generator(phase_of_frame(frame), app.working, app.tests);
        draw_panel(app.working, app.draw_colour, app.canvas, kInputPanelX,
                   panel_styles(app.view).input);
        bool equal = true;
        for (int y = kPanelTop; y < kPanelTop + kPanelSide && equal; ++y) {
            const std::size_t at = pixel_offset(app.canvas, kInputPanelX, y);
            equal =
                std::memcmp(app.canvas.pixels + at, shot.pixels.data() + at, kPanelSide * 3) == 0;
        }
        if (equal) {
            std::printf("%d\n", static_cast<int>(frame));
        }
    }
    return 0;
}

// `path` taken from where the renderer was started, which it leaves for
// the assets folder.
std::string from_start(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char here[4096];
    return getcwd(here, sizeof here) != nullptr ? std::string(here) + "/" + path : path;
}

// The three panels of the last frame as PNG files in `dir`, staged with
// the rest of the run's files. In the condensed layout the spectrum panel
// not shown is drawn with the same code onto a copy of the canvas, so both
// come from what the frame computed. The explore view adds its
// reconstruction panel and its mask, drawn onto the copy.
[[nodiscard]] std::string stage_panels(AppState& app, const std::string& dir, OutputSet& outputs) {
    Canvas other = canvas_without_window(app.canvas.width);
    int magnitude_x = kMagnitudePanelX;
    int phase_x = kPhasePanelX;
    const Canvas* magnitude_canvas = &app.canvas;
    const Canvas* phase_canvas = &app.canvas;
    RgbColor pen = app.draw_colour;
    if (app.condensed) {
        const PanelStyles styles = panel_styles(app.view);
        phase_x = kMagnitudePanelX;
        if (app.show_magnitude) {
            draw_panel(app.transformed, pen, other, phase_x, styles.phase);
            phase_canvas = &other;
        } else {
            draw_panel(app.transformed, pen, other, magnitude_x, styles.magnitude);
            magnitude_canvas = &other;
        }
    }
    struct Panel {
        const Canvas* canvas;
        int x;
        const char* name;
    };
    std::vector<Panel> panels = {{&app.canvas, kInputPanelX, "input.png"},
                                 {magnitude_canvas, magnitude_x, "magnitude.png"},
                                 {phase_canvas, phase_x, "phase.png"}};
    if (app.view.explore) {
        const std::int32_t n = app.working.width;
        const std::vector<float> ones(static_cast<std::size_t>(n) * static_cast<std::size_t>(n),
                                      1.0f);
        draw_mask(app.explore.mask.empty() ? ones : app.explore.mask, n, other, kInputPanelX);
        panels.push_back({&app.canvas, kReconstructionPanelX, "reconstruction.png"});
        panels.push_back({&other, kInputPanelX, "mask.png"});
    }
    std::string error;
    for (const Panel& panel : panels) {
        const std::string path = dir + "/" + panel.name;
        std::string png;
        error = encode_panel_png(*panel.canvas, panel.x, kPanelTop, path, png);
        if (error.empty()) {
            error = stage_file(outputs, path, png);
        }
        if (!error.empty()) {
            break;
        }
    }
    return error;
}

// The canvas at `path`, in the format its name asks for, staged.
[[nodiscard]] std::string stage_canvas(const Canvas& canvas, const std::string& path,
                                       OutputSet& outputs) {
    const ImageFormat format = image_format_of(path);
    std::string data;
    if (format == ImageFormat::kPng) {
        if (std::string error = encode_canvas_png(canvas, path, data); !error.empty()) {
            return error;
        }
    } else {
        data = encode_canvas_image(canvas, format);
    }
    return stage_file(outputs, path, data);
}

// One run after the command line: the frames, then the files. Returns
// the exit status; what it acquired is released when it returns.
int render(const Options& options) {
    const std::string out = from_start(options.out);
    const std::string panels = from_start(options.panels);
    const std::string picture = from_start(options.picture);
    const std::string mask = from_start(options.mask);

    // The sheets are read from the working directory, as the program does.
    if (chdir(options.assets.c_str()) != 0) {
        std::fprintf(stderr, "zarvo-render: cannot enter %s: %s\n", options.assets.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const FrameRequest& request = options.request;
    AppState app;
    FixedClock clock{0, static_cast<std::uint32_t>(request.ms_per_frame)};
    if (const std::string error = start_headless(app, request.condensed, fixed_ticks(clock));
        !error.empty()) {
        log_error(error);
        return 1;
    }
    if (!picture.empty()) {
        TileSheet& sheet = app.tests.*kCatalogue[request.select].sheet;
        if (const std::string error = load_user_picture(picture, sheet); !error.empty()) {
            std::fprintf(stderr, "zarvo-render: %s\n", error.c_str());
            return 1;
        }
    }
    apply_request(app, request);
    if (!mask.empty()) {
        std::vector<float> weights;
        if (const std::string error = read_mask_png(mask, kPanelSide, weights); !error.empty()) {
            std::fprintf(stderr, "zarvo-render: %s\n", error.c_str());
            return 1;
        }
        start_explore(app.explore, request.view, app.working.width, &weights);
    }

    if (!options.find_input_panel.empty()) {
        return find_input_panel(app, options);
    }

    compose_request(app, request);

    // Every file staged first, then all put in place together: a failure
    // anywhere leaves none of them (a set not committed discards itself).
    OutputSet outputs;
    std::string error;
    if (!panels.empty()) {
        error = plan_folder(outputs, panels);
    }
    if (error.empty() && !out.empty()) {
        error = stage_canvas(app.canvas, out, outputs);
    }
    if (error.empty() && !panels.empty()) {
        error = stage_panels(app, panels, outputs);
    }
    if (error.empty()) {
        error = commit_files(outputs);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "zarvo-render: %s\n", error.c_str());
        return 1;
    }
    if (options.probe) {
        const ComplexGrid& spectrum = shown_spectrum(app);
        const ProbeReading reading = probe_reading(spectrum, largest_magnitude(spectrum),
                                                   options.probe_row, options.probe_col);
        std::printf("%s\n", probe_line(reading).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const Options options = parse_options(argc, argv);
    // SDL is not initialised, but its BMP decoder keeps a per-thread error
    // buffer that only SDL_Quit frees: the session's end frees it, so that
    // the leak checks of the tests that run the renderer stay meaningful.
    const SdlSession sdl;
    return render(options);
}
