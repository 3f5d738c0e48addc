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
#include "inputs/catalogue.hpp"

struct AppState;

// How the panels are drawn beyond the window program's frame: the view
// options of a request, which the app keeps and the frame's panel styles
// follow (panel_styles, app/compose_frame.hpp). A record of defaults draws
// exactly the window program's panels.
struct ViewOptions {};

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
};

enum class FieldKind {
    kNumber,      // an integer from `low` to `high`
    kChoice,      // one of `choices`, stored as its index
    kFlag,        // on or off: given alone on the command line; 1 or 0 in the address
    kKeyPresses,  // FRAME:KEY,... with KEY one of kKeyNames; each adds to `keys`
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
    void (*set)(FrameRequest& request, long value);  // not for key presses
};

// The names of the keys a request can press, as Key values in order.
inline constexpr const char* kKeyNames[] = {"Up", "Down", "Space"};
inline constexpr const char* kLayoutNames[] = {"full", "condensed"};

// The largest frame number a request names: far beyond any run, and small
// enough that a first frame plus the frames composed stays within a 32-bit
// counter's range of frames before it wraps.
constexpr long kMaxFrameNumber = 1L << 30;

inline constexpr RequestField kRequestFields[] = {
    {"layout", FieldKind::kChoice, "Layout", "layout", "full|condensed",
     "the layout, full with three panels or condensed with one spectrum panel", 0, 1, 0,
     kLayoutNames, 2, [](FrameRequest& r, long v) { r.condensed = v == 1; }},
    {"select", FieldKind::kNumber, "Test", "test", "N",
     "the test selected before the first frame, by its line in --list-tests from 0", 0,
     kTestCount - 1, 0, nullptr, 0,
     [](FrameRequest& r, long v) { r.select = static_cast<int>(v); }},
    {"phase-panel", FieldKind::kFlag, "Start on the phase panel", "phase panel", nullptr,
     "start with the phase panel (condensed layout)", 0, 1, 0, nullptr, 0,
     [](FrameRequest& r, long v) { r.phase_panel = v == 1; }},
    {"frames", FieldKind::kNumber, "Frames", "frame count", "N", "frames to compose", 1, 1000000, 2,
     nullptr, 0, [](FrameRequest& r, long v) { r.frames = v; }},
    {"first-frame", FieldKind::kNumber, "First frame", "first frame", "N",
     "number of the first frame composed, which sets the animation phase", 1, kMaxFrameNumber, 1,
     nullptr, 0, [](FrameRequest& r, long v) { r.first_frame = v; }},
    {"keys", FieldKind::kKeyPresses, "Key presses", "key press", "F:KEY,...",
     "key presses: KEY arrives in the poll of frame F (counted from the first frame)", 1,
     kMaxFrameNumber, 0, kKeyNames, 3, nullptr},
    {"ms-per-frame", FieldKind::kNumber, "Milliseconds a frame", "clock step", "N",
     "the fixed clock's step per frame in ms", 0, 100000, 16, nullptr, 0,
     [](FrameRequest& r, long v) { r.ms_per_frame = v; }},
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

// The usage lines of the fields, as zarvo-render's --help lists them.
std::string request_usage();

// The poll of frame `frame` (1 for the first composed): no step and no
// toggle, then the request's presses of that frame in their order.
void poll_request(const FrameRequest& request, long frame, InputState& input);

// Puts the request's start into a started app: the selection, the panel,
// the frame counter (so that the first frame composed has the number
// first_frame) and the view.
void apply_request(AppState& app, const FrameRequest& request);

// Composes the request's frames, each with its poll; the canvas then holds
// the last frame.
void compose_request(AppState& app, const FrameRequest& request);
