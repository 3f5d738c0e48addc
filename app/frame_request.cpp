/*
 * Turns options given as fields (command line style) or as a URL query into a FrameRequest, checks
 * the combination, prints usage, and replays a request into an AppState. set_value dispatches on
 * each kRequestFields entry's kind. set_request_field also records the first explore-only field
 * that was set, which check_request refuses when explore is off. apply_request sets the selection,
 * panel, counter, view and the explore state, and for explore the layout and canvas.
 * compose_request then polls and composes frames 1 to request.frames.
 */
#include "app/frame_request.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/app_state.hpp"
#include "app/compose_frame.hpp"

namespace {

// "a, b or c".
std::string alternatives(const char* const* names, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += names[k];
        // Separator: ", " while two or more names follow, " or " before the last, nothing after
        // it; a, b, c gives "a, b or c" and one name gives just "a".
        text += k + 2 < count ? ", " : k + 2 == count ? " or " : "";
    }
    return text;
}

// A decimal integer from `low` to `high`, the whole text; else the message.
[[nodiscard]] std::string parse_number(std::string_view text, const char* noun, long low, long high,
                                       long& value) {
    // strtol needs a terminated string, which a string_view need not be.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(copy.c_str(), &end, 10);
    // Refuses empty text (end at the start), trailing characters such as "12x", an overflow that
    // strtol flags through errno, and values out of range. strtol itself still accepts leading
    // spaces and a sign.
    if (end == copy.c_str() || *end != '\0' || errno != 0 || parsed < low || parsed > high) {
        return std::string("bad ") + noun + " '" + copy + "' (want " + std::to_string(low) +
               " to " + std::to_string(high) + ")";
    }
    // value is written only on success; after a refusal the caller's value is unchanged.
    value = parsed;
    return {};
}

[[nodiscard]] std::string parse_key_presses(std::string_view list, const RequestField& field,
                                            std::vector<KeyPress>& keys) {
    std::size_t start = 0;
    // A trailing comma ends the loop with no further item, but an empty item between two commas
    // has no colon and is refused.
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        const std::string_view item = list.substr(start, end - start);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            return std::string("bad ") + field.noun + " '" + std::string(item) +
                   "' (want FRAME:KEY)";
        }
        KeyPress press{0, Key::kUp};
        // The frame is checked against the field's own low and high.
        if (std::string error = parse_number(item.substr(0, colon), "key frame", field.low,
                                             field.high, press.frame);
            !error.empty()) {
            return error;
        }
        const std::string_view name = item.substr(colon + 1);
        int found = -1;
        // There is no break, so a name listed twice in choices takes its last index.
        for (int k = 0; k < field.choice_count; ++k) {
            if (name == field.choices[k]) {
                found = k;
            }
        }
        if (found < 0) {
            return "unknown key '" + std::string(name) + "' (want " +
                   alternatives(field.choices, field.choice_count) + ")";
        }
        // The choice's index becomes the Key, so field.choices must follow Key's order.
        press.key = static_cast<Key>(found);
        keys.push_back(press);
        start = end + 1;
    }
    return {};
}

// C or C1,C2, each a decimal number above 0 and at most `high`, and
// C1 < C2; a single cutoff leaves `cutoff_high` 0.
[[nodiscard]] std::string parse_cutoffs(std::string_view text, const RequestField& field,
                                        SpectrumFilter& filter) {
    // Copied so that strtod gets a terminated string; the refusal text is built once for every
    // failure below.
    const std::string copy(text);
    const std::string refusal =
        std::string("bad ") + field.noun + " '" + copy +
        "' (want C or C1,C2 with 0 < C1 < C2 <= " + std::to_string(field.high) + ")";
    double values[2] = {0.0, 0.0};
    int count = 0;
    const char* at = copy.c_str();
    while (true) {
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(at, &end);
        // strtod would also take spaces, hex, "inf" and "nan": only plain
        // decimals are cutoffs.
        for (const char* c = at; c < end; ++c) {
            // Only the characters strtod consumed are checked, so "-3", "1e2", " 5" and "0x10" are
            // all refused, while "20" and "2.5" pass.
            if ((*c < '0' || *c > '9') && *c != '.') {
                return refusal;
            }
        }
        // Also refuses a value of 0, one above field.high, and a third value before it is stored.
        // "20,80" with high 256 leaves values {20, 80} and count 2.
        if (end == at || errno != 0 || !(value > 0.0) || value > static_cast<double>(field.high) ||
            count == 2) {
            return refusal;
        }
        values[count++] = value;
        if (*end == '\0') {
            break;
        }
        // Any other separator, e.g. "20;80", is refused. For "20," strtod meets empty text, so end
        // equals at and the next pass refuses it.
        if (*end != ',') {
            return refusal;
        }
        at = end + 1;
    }
    // "80,20" and "40,40" are refused.
    if (count == 2 && !(values[0] < values[1])) {
        return refusal;
    }
    filter.cutoff = values[0];
    // A cutoff_high of 0 is what check_request reads as one cutoff.
    filter.cutoff_high = count == 2 ? values[1] : 0.0;
    return {};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A query component as a browser's URLSearchParams reads it: "+" is a
// space and %XX a byte; a "%" without two hex digits stays as it is.
std::string decode_component(std::string_view text) {
    std::string out;
    // "a+b" gives "a b", "%41" gives "A", and "%4" or "%zz" stays as it is.
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '+') {
            out += ' ';
        } else if (text[k] == '%' && k + 2 < text.size() && hex_digit(text[k + 1]) >= 0 &&
                   hex_digit(text[k + 2]) >= 0) {
            // A decoded "%2C" becomes a comma that parse_key_presses then splits on, since
            // decoding happens before parsing.
            out += static_cast<char>(hex_digit(text[k + 1]) * 16 + hex_digit(text[k + 2]));
            k += 2;
        } else {
            out += text[k];
        }
    }
    return out;
}

}  // namespace

// Exact match on the name; nullptr for an unknown one.
const RequestField* find_request_field(std::string_view name) {
    for (const RequestField& field : kRequestFields) {
        if (name == field.name) {
            return &field;
        }
    }
    return nullptr;
}

namespace {

[[nodiscard]] std::string set_value(FrameRequest& request, const RequestField& field,
                                    std::string_view text) {
    switch (field.kind) {
        case FieldKind::kNumber: {
            long value = 0;
            if (std::string error = parse_number(text, field.noun, field.low, field.high, value);
                !error.empty()) {
                return error;
            }
            // field.set gets the parsed long.
            field.set(request, value);
            return {};
        }
        case FieldKind::kChoice:
            for (int k = 0; k < field.choice_count; ++k) {
                if (text == field.choices[k]) {
                    // The choice's index is what field.set receives.
                    field.set(request, k);
                    return {};
                }
            }
            return std::string("unknown ") + field.noun + " '" + std::string(text) + "' (want " +
                   alternatives(field.choices, field.choice_count) + ")";
        case FieldKind::kFlag:
            // An empty value, as in "?explore" or "explore=", sets 1; "0" sets 0.
            if (text.empty() || text == "1" || text == "0") {
                field.set(request, text == "0" ? 0 : 1);
                return {};
            }
            return std::string("bad ") + field.noun + " '" + std::string(text) + "' (want 1 or 0)";
        case FieldKind::kKeyPresses: {
            // Works on a copy, so a list refused part way leaves request.keys unchanged. A later
            // key field appends to the presses of an earlier one.
            std::vector<KeyPress> keys = request.keys;
            if (std::string error = parse_key_presses(text, field, keys); !error.empty()) {
                return error;
            }
            request.keys = std::move(keys);
            return {};
        }
        case FieldKind::kCutoffs:
            // parse_cutoffs writes the filter only when the whole text is accepted.
            return parse_cutoffs(text, field, request.view.filter);
    }
    return {};
}

}  // namespace

std::string set_request_field(FrameRequest& request, const RequestField& field,
                              std::string_view text) {
    std::string error = set_value(request, field, text);
    // Only the first explore-only field that was set is kept, and only when its value was
    // accepted; check_request names it.
    if (error.empty() && field.explore_only && request.explore_field == nullptr) {
        request.explore_field = field.name;
    }
    return error;
}

std::string check_request(const FrameRequest& request) {
    const ViewOptions& view = request.view;
    // Without explore, the filter and the layout are not checked.
    if (!view.explore) {
        return request.explore_field == nullptr
                   ? std::string()
                   : std::string(request.explore_field) + " takes effect only with explore";
    }
    if (request.condensed) {
        return "explore shows four panels: not with the condensed layout";
    }
    const FilterKind kind = view.filter.kind;
    // Band filters need two cutoffs and the others one; cutoff_high > 0 means two were given. A
    // bandpass given "20" has band true and two false, so it is refused. kNone skips the check.
    const bool band = kind == FilterKind::kBandpass || kind == FilterKind::kBandstop;
    const bool two = view.filter.cutoff_high > 0.0;
    if (kind != FilterKind::kNone && band != two) {
        return std::string(kFilterNames[static_cast<int>(kind)]) +
               (band ? " needs two cutoffs, C1,C2" : " takes one cutoff");
    }
    return {};
}

std::string parse_request_query(std::string_view query, FrameRequest& request, bool& named) {
    // named becomes true at the first known field, even one whose value is then refused.
    named = false;
    // A leading '?' is dropped, as a page's location.search carries one.
    if (!query.empty() && query[0] == '?') {
        query.remove_prefix(1);
    }
    while (!query.empty()) {
        std::size_t end = query.find('&');
        if (end == std::string_view::npos) {
            end = query.size();
        }
        const std::string_view part = query.substr(0, end);
        // Drops the part and its '&'; at the last part, just the part.
        query.remove_prefix(end < query.size() ? end + 1 : end);
        // Empty parts from "&&" or a trailing '&' are skipped.
        if (part.empty()) {
            continue;
        }
        const std::size_t equals = part.find('=');
        const std::string name = decode_component(part.substr(0, equals));
        const RequestField* field = find_request_field(name);
        // Unknown names are ignored, so other query parameters can stand beside the request's.
        if (field == nullptr) {
            continue;
        }
        named = true;
        const std::string value = equals == std::string_view::npos
                                      ? std::string()
                                      : decode_component(part.substr(equals + 1));
        // Parsing stops at the first refusal; fields set before it stay set in request.
        if (std::string error = set_request_field(request, *field, value); !error.empty()) {
            return error;
        }
    }
    // The combination is checked only after every field is read, so the order of the fields in the
    // query does not matter.
    return check_request(request);
}

std::string request_usage() {
    std::string usage;
    for (const RequestField& field : kRequestFields) {
        std::string head = std::string("  --") + field.name;
        if (field.value_name != nullptr) {
            head += std::string(" ") + field.value_name;
        }
        std::string help = field.help;
        switch (field.kind) {
            case FieldKind::kNumber:
                help += " (" + std::to_string(field.low) + " to " + std::to_string(field.high) +
                        ", default " + std::to_string(field.fallback) + ")";
                break;
            case FieldKind::kChoice:
                // fallback is an index into choices for this kind.
                help += std::string(" (default ") + field.choices[field.fallback] + ")";
                break;
            case FieldKind::kFlag:
                break;
            case FieldKind::kKeyPresses:
                help += "; KEY is " + alternatives(field.choices, field.choice_count);
                break;
            case FieldKind::kCutoffs:
                help += " (above 0 to " + std::to_string(field.high) + ", default " +
                        std::to_string(field.fallback) + ")";
                break;
        }
        // The help in lines of at most 79 characters from column 27.
        constexpr std::size_t kColumn = 27;
        constexpr std::size_t kWidth = 79 - kColumn;
        // A head that leaves at least two spaces before column 27 is padded out to it; "  --frames
        // N" (12 characters) gets 15 spaces. A longer head puts the help on the next line.
        std::string line = head.size() + 2 <= kColumn
                               ? head + std::string(kColumn - head.size(), ' ')
                               : head + "\n" + std::string(kColumn, ' ');
        std::size_t used = 0;
        std::size_t start = 0;
        while (start < help.size()) {
            std::size_t end = help.find(' ', start);
            if (end == std::string::npos) {
                end = help.size();
            }
            const std::size_t length = end - start;
            // A word that would pass the 52 columns starts a new line; a single word longer than
            // that stays whole.
            if (used > 0 && used + 1 + length > kWidth) {
                line += "\n" + std::string(kColumn, ' ');
                used = 0;
            } else if (used > 0) {
                line += ' ';
                ++used;
            }
            line.append(help, start, length);
            used += length;
            start = end + 1;
        }
        usage += line + "\n";
    }
    return usage;
}

void poll_request(const FrameRequest& request, long frame, InputState& input) {
    // begin_poll comes first, then every press listed for this frame is applied in list order.
    begin_poll(input);
    for (const KeyPress& press : request.keys) {
        if (press.frame == frame) {
            press_key(input, press.key);
        }
    }
}

void apply_request(AppState& app, const FrameRequest& request) {
    app.selection = request.select;
    app.show_magnitude = !request.phase_panel;
    // One less because compose_frame increments the counter before it takes the phase: a
    // first_frame of 1 leaves 0, so the first frame composed is frame 1.
    app.frame_count = static_cast<std::int32_t>(request.first_frame - 1);
    app.view = request.view;
    if (request.view.explore) {
        // The explore view brings its wider layout with it, so that every
        // front end that started a layout of its own gets it.
        if (app.layout_width != kExploreLayoutWidth) {
            choose_explore_layout(app);
            init_canvas_buffer(app.canvas, app.layout_width);
            app.rate_text_x = app.layout_width - kRateTextFromRight;
            app.rate_shadow_x = app.rate_text_x + 1;
        }
        // n is the working grid's width.
        start_explore(app.explore, request.view, app.working.width);
    }
}

void compose_request(AppState& app, const FrameRequest& request) {
    // Frames are counted from 1, as the key presses' frames are; a count of 0 composes none.
    for (long frame = 1; frame <= request.frames; ++frame) {
        poll_request(request, frame, app.input);
        compose_frame(app);
    }
}
