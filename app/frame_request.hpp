// A frame request: what zarvo-render's command line and the page's address
// ask to see (the test, the layout, the panel, which frames, the clock, the
// key presses, and how the panels are drawn), as one record with one table
// of its fields, one parser and one set of messages for every front end.
//
// A field is named the same everywhere: "--select 9" on the command line is
// "select=9" in the address. Its row gives its kind, range and default (from
// which zarvo-render's usage and the page's controls are made) and where its
// value goes in the record.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_state.hpp"
#include "explore/spectrum_mask.hpp"
#include "inputs/catalogue.hpp"

struct AppState;

// How the panels are drawn beyond the window program's frame: the view
// options of a request, which the app keeps and the frame's panel styles
// follow (panel_styles, app/compose_frame.hpp). A record of defaults draws
// exactly the window program's panels.
//
// The explore view (`explore`): four panels, the fourth the reconstruction
// of the spectrum under the filter's mask; the input may be windowed, and
// the spectrum drawn in decibels and its phase in colour.
struct ViewOptions {
    bool explore = false;
    bool hann = false;  // the periodic Hann window on the input
    SpectrumFilter filter{FilterKind::kNone, FilterShape::kIdeal, 32.0, 0.0,
                          2};  // cutoff_high 0: one cutoff
    bool log_scale = false;
    float range_db = 100.0f;  // log magnitude and colour phase: decibels from white to black
    bool phase_colour = false;
};

// A key arriving in the poll of frame `frame` (1 for the first frame composed).
struct KeyPress {
    long frame;
    Key key;
};

struct FrameRequest {
    int select = 0;            // the test selected before the first frame
    bool condensed = false;    // the condensed layout (one spectrum panel)
    bool phase_panel = false;  // condensed: start on the phase panel
    long frames = 2;           // frames composed
    long first_frame = 1;      // the first frame's number, which sets its phase
    long ms_per_frame = 16;    // the fixed clock's step
    std::vector<KeyPress> keys;
    ViewOptions view;
    // The first field named that takes effect only in the explore view, or
    // null: check_request refuses it without `explore`.
    const char* explore_field = nullptr;
};

enum class FieldKind {
    kNumber,      // an integer from `low` to `high`
    kChoice,      // one of `choices`, stored as its index
    kFlag,        // on or off: given alone on the command line; 1 or 0 in the address
    kKeyPresses,  // FRAME:KEY,... with KEY one of kKeyNames; each adds to `keys`
    kCutoffs,     // C or C1,C2: decimal numbers above 0 and at most `high`, C1 < C2
};

struct RequestField {
    const char* name;  // the command line's --NAME, the address's NAME=
    FieldKind kind;
    const char* label;       // a control's label
    const char* noun;        // a message's name for a bad value: "bad <noun> '<text>'"
    const char* value_name;  // the usage's name for the value (none for a flag)
    const char* help;        // the usage's line; the range and default follow it
    long low;                // a number's range
    long high;
    long fallback;  // the default: a number, a choice's index, a flag's 0 or 1
    const char* const* choices;
    int choice_count;
    void (*set)(FrameRequest& request, long value);  // not for key presses nor cutoffs
    bool explore_only;                               // takes effect only in the explore view
};

// The names of the keys a request can press, as Key values in order.
inline constexpr const char* kKeyNames[] = {"Up", "Down", "Space"};
inline constexpr const char* kLayoutNames[] = {"full", "condensed"};
inline constexpr const char* kWindowNames[] = {"none", "hann"};
inline constexpr const char* kFilterNames[] = {"none", "lowpass", "highpass", "bandpass",
                                               "bandstop"};
inline constexpr const char* kShapeNames[] = {"ideal", "gaussian", "butterworth"};
inline constexpr const char* kScaleNames[] = {"linear", "log"};

// The largest frame number a request names: far beyond any run, and small
// enough that a first frame plus the frames composed stays within a 32-bit
// counter's range of frames before it wraps.
constexpr long kMaxFrameNumber = 1L << 30;

inline constexpr RequestField kRequestFields[] = {
    {"layout", FieldKind::kChoice, "Layout", "layout", "full|condensed",
     "the layout, full with three panels or condensed with one spectrum panel", 0, 1, 0,
     kLayoutNames, 2, [](FrameRequest& r, long v) { r.condensed = v == 1; }, false},
    {"select", FieldKind::kNumber, "Test", "test", "N",
     "the test selected before the first frame, by its line in --list-tests from 0", 0,
     kTestCount - 1, 0, nullptr, 0, [](FrameRequest& r, long v) { r.select = static_cast<int>(v); },
     false},
    {"phase-panel", FieldKind::kFlag, "Start on the phase panel", "phase panel", nullptr,
     "start with the phase panel (condensed layout)", 0, 1, 0, nullptr, 0,
     [](FrameRequest& r, long v) { r.phase_panel = v == 1; }, false},
    {"frames", FieldKind::kNumber, "Frames", "frame count", "N", "frames to compose", 1, 1000000, 2,
     nullptr, 0, [](FrameRequest& r, long v) { r.frames = v; }, false},
    {"first-frame", FieldKind::kNumber, "First frame", "first frame", "N",
     "number of the first frame composed, which sets the animation phase", 1, kMaxFrameNumber, 1,
     nullptr, 0, [](FrameRequest& r, long v) { r.first_frame = v; }, false},
    {"keys", FieldKind::kKeyPresses, "Key presses", "key press", "F:KEY,...",
     "key presses: KEY arrives in the poll of frame F (counted from the first frame)", 1,
     kMaxFrameNumber, 0, kKeyNames, 3, nullptr, false},
    {"ms-per-frame", FieldKind::kNumber, "Milliseconds a frame", "clock step", "N",
     "the fixed clock's step per frame in ms", 0, 100000, 16, nullptr, 0,
     [](FrameRequest& r, long v) { r.ms_per_frame = v; }, false},
    {"explore", FieldKind::kFlag, "Explore", "explore", nullptr,
     "the explore view: input, magnitude, phase and the reconstruction from the filtered "
     "spectrum, side by side; the options below take effect only with it",
     0, 1, 0, nullptr, 0, [](FrameRequest& r, long v) { r.view.explore = v == 1; }, false},
    {"window", FieldKind::kChoice, "Window", "window", "none|hann",
     "the window on the input, none or the periodic Hann window", 0, 1, 0, kWindowNames, 2,
     [](FrameRequest& r, long v) { r.view.hann = v == 1; }, true},
    {"filter", FieldKind::kChoice, "Filter", "filter", "KIND",
     "the filter of the spectrum, none, lowpass, highpass, bandpass or bandstop", 0, 4, 0,
     kFilterNames, 5,
     [](FrameRequest& r, long v) { r.view.filter.kind = static_cast<FilterKind>(v); }, true},
    {"shape", FieldKind::kChoice, "Filter shape", "filter shape", "SHAPE",
     "the filter's shape, ideal, gaussian or butterworth", 0, 2, 0, kShapeNames, 3,
     [](FrameRequest& r, long v) { r.view.filter.shape = static_cast<FilterShape>(v); }, true},
    {"cutoff", FieldKind::kCutoffs, "Cutoff (cycles per image)", "cutoff", "C|C1,C2",
     "the filter's cutoff in cycles per image; a band filter takes two, C1 < C2", 0, 512, 32,
     nullptr, 0, nullptr, true},
    {"order", FieldKind::kNumber, "Butterworth order", "order", "N",
     "the Butterworth filter's order", 1, 20, 2, nullptr, 0,
     [](FrameRequest& r, long v) { r.view.filter.order = static_cast<int>(v); }, true},
    {"scale", FieldKind::kChoice, "Magnitude scale", "scale", "linear|log",
     "the magnitude panel's scale, linear (gain 60) or log (in decibels below the largest)", 0, 1,
     0, kScaleNames, 2, [](FrameRequest& r, long v) { r.view.log_scale = v == 1; }, true},
    {"range", FieldKind::kNumber, "Log range (dB)", "range", "DB",
     "the decibels from white to black of the log magnitude and the colour phase", 1, 300, 100,
     nullptr, 0, [](FrameRequest& r, long v) { r.view.range_db = static_cast<float>(v); }, true},
    {"phase-colour", FieldKind::kFlag, "Phase in colour", "phase colour", nullptr,
     "the phase as hue, with the log magnitude as brightness", 0, 1, 0, nullptr, 0,
     [](FrameRequest& r, long v) { r.view.phase_colour = v == 1; }, true},
};

// The field called `name` ("select", without dashes), or null.
const RequestField* find_request_field(std::string_view name);

// Sets `field` in `request` from `text`: a number in its range, one of its
// choices, 1 or 0 (or nothing) for a flag, or a list of key presses.
// Returns an empty string, or the message for a bad value, which names it
// ("bad test '12' (want 0 to 9)"); the request is then left as it was.
[[nodiscard]] std::string set_request_field(FrameRequest& request, const RequestField& field,
                                            std::string_view text);

// Reads an address's query string ("select=9&layout=condensed", with or
// without its "?"; %XX and "+" decoded as browsers do) into `request`, in
// order. Names that are no field are left alone, as an address may carry
// others. `named` becomes whether any field was named. Returns an empty
// string, or the first bad value's message.
[[nodiscard]] std::string parse_request_query(std::string_view query, FrameRequest& request,
                                              bool& named);

// What the fields say together: an explore field without `explore`, the
// explore view in the condensed layout, or a filter given the wrong number
// of cutoffs. Returns an empty string, or the message.
[[nodiscard]] std::string check_request(const FrameRequest& request);

// The usage lines of the fields, as zarvo-render's --help lists them.
std::string request_usage();

// The poll of frame `frame` (1 for the first composed): no step and no
// toggle, then the request's presses of that frame in their order.
void poll_request(const FrameRequest& request, long frame, InputState& input);

// Puts the request's start into a started app: the selection, the panel,
// the frame counter (so that the first frame composed has the number
// first_frame) and the view. The explore view also takes its layout (a
// new canvas kExploreLayoutWidth wide, the rate line moved with its right
// edge) and starts its window, mask and grids (start_explore).
void apply_request(AppState& app, const FrameRequest& request);

// Composes the request's frames, each with its poll; the canvas then holds
// the last frame.
void compose_request(AppState& app, const FrameRequest& request);
