// The frame request's one parser, against hand-worked requests: the values
// it takes and the messages it gives for those it does not, the address's
// decoding, and the rule by which key presses become polls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_request.hpp"

namespace {

// Forwards to the request parser: it returns an empty string when every value is taken, or the
// message for the first refused value, and sets named to say whether any known field name
// appeared.
std::string parse(const char* query, FrameRequest& request, bool& named) {
    return parse_request_query(query, request, named);
}

TEST(FrameRequest, DefaultsAreTheTableRowsDefaults) {
    const FrameRequest request;
    EXPECT_EQ(request.select, 0);
    EXPECT_FALSE(request.condensed);
    EXPECT_FALSE(request.phase_panel);
    EXPECT_EQ(request.frames, 2);
    EXPECT_EQ(request.first_frame, 1);
    EXPECT_EQ(request.ms_per_frame, 16);
    EXPECT_TRUE(request.keys.empty());
    // Each row's default, set through the row, gives the record's default.
    for (const RequestField& field : kRequestFields) {
        // Rows without a setter are skipped; every other row's fallback is fed through its setter
        // into a fresh request, and the six scalar fields must still equal the record's own
        // defaults, so a row's stated default cannot drift from the initialiser.
        if (field.set != nullptr) {
            FrameRequest set;
            field.set(set, field.fallback);
            EXPECT_EQ(set.select, request.select) << field.name;
            EXPECT_EQ(set.condensed, request.condensed) << field.name;
            EXPECT_EQ(set.phase_panel, request.phase_panel) << field.name;
            EXPECT_EQ(set.frames, request.frames) << field.name;
            EXPECT_EQ(set.first_frame, request.first_frame) << field.name;
            EXPECT_EQ(set.ms_per_frame, request.ms_per_frame) << field.name;
        }
    }
}

TEST(FrameRequest, AnAddressGivesTheFieldsItNames) {
    FrameRequest request;
    bool named = false;
    // One address covering every field: first-frame=999 and ms-per-frame=0 are in range, and the
    // second keys field, once %3A decodes to a colon, adds a third press after the two from the
    // first.
    ASSERT_EQ(parse("?layout=condensed&select=7&phase-panel&frames=40&first-frame=999&"
                    "ms-per-frame=0&keys=1:Down,2:Space&keys=3%3AUp",
                    request, named),
              "");
    EXPECT_TRUE(named);
    EXPECT_TRUE(request.condensed);
    EXPECT_EQ(request.select, 7);
    EXPECT_TRUE(request.phase_panel);
    EXPECT_EQ(request.frames, 40);
    EXPECT_EQ(request.first_frame, 999);
    EXPECT_EQ(request.ms_per_frame, 0);
    // Key lists add up, %3A is a colon.
    ASSERT_EQ(request.keys.size(), 3u);
    EXPECT_EQ(request.keys[0].frame, 1);
    EXPECT_EQ(request.keys[0].key, Key::kDown);
    EXPECT_EQ(request.keys[1].key, Key::kSpace);
    EXPECT_EQ(request.keys[2].frame, 3);
    EXPECT_EQ(request.keys[2].key, Key::kUp);
}

TEST(FrameRequest, NamesThatAreNoFieldAreLeftAlone) {
    // The empty query, a bare '?', unrelated names, empty pairs and a name in the wrong case all
    // leave the request alone, and named is cleared even though it starts true.
    for (const char* query : {"", "?", "?utm_source=mail&fbclid=x", "&&=&x", "?SELECT=3"}) {
        FrameRequest request;
        bool named = true;
        EXPECT_EQ(parse(query, request, named), "") << query;
        EXPECT_FALSE(named) << query;
        EXPECT_EQ(request.select, 0) << query;
    }
    // A field among others is still found; a later value wins.
    FrameRequest request;
    bool named = false;
    // The bare 'c' and the unknown 'a' are ignored, and the second select overwrites the first, so
    // the request ends with 4.
    EXPECT_EQ(parse("a=b&select=2&c&select=4", request, named), "");
    EXPECT_TRUE(named);
    EXPECT_EQ(request.select, 4);
}

TEST(FrameRequest, FlagsTakeOneOrZeroOrNothing) {
    struct Case {
        const char* query;
        bool phase_panel;
    } cases[] = {{"phase-panel", true},
                 {"phase-panel=", true},
                 {"phase-panel=1", true},
                 {"phase-panel=0", false},
                 {"phase%2Dpanel=1", true}};
    // A flag with no '=' or an empty value counts as set; the name is percent-decoded before it is
    // matched, so %2D reads as the hyphen of phase-panel.
    for (const Case& c : cases) {
        FrameRequest request;
        bool named = false;
        ASSERT_EQ(parse(c.query, request, named), "") << c.query;
        EXPECT_EQ(request.phase_panel, c.phase_panel) << c.query;
    }
}

TEST(FrameRequest, BadValuesGetZarvoRendersMessagesAndChangeNothing) {
    const std::string last = std::to_string(kTestCount - 1);
    struct Case {
        std::string query;
        std::string message;
    } cases[] = {
        {"select=" + std::to_string(kTestCount),
         "bad test '" + std::to_string(kTestCount) + "' (want 0 to " + last + ")"},
        {"select=-1", "bad test '-1' (want 0 to " + last + ")"},
        {"select=", "bad test '' (want 0 to " + last + ")"},
        {"select=2x", "bad test '2x' (want 0 to " + last + ")"},
        {"frames=0", "bad frame count '0' (want 1 to 1000000)"},
        {"frames=99999999999999999999",
         "bad frame count '99999999999999999999' (want 1 to 1000000)"},
        {"first-frame=1073741825", "bad first frame '1073741825' (want 1 to 1073741824)"},
        {"ms-per-frame=100001", "bad clock step '100001' (want 0 to 100000)"},
        {"layout=wide", "unknown layout 'wide' (want full or condensed)"},
        {"layout=Full", "unknown layout 'Full' (want full or condensed)"},
        {"phase-panel=yes", "bad phase panel 'yes' (want 1 or 0)"},
        {"keys=1:Left", "unknown key 'Left' (want Up, Down or Space)"},
        {"keys=Up", "bad key press 'Up' (want FRAME:KEY)"},
        {"keys=0:Up", "bad key frame '0' (want 1 to 1073741824)"},
        {"keys=1:Up,,2:Down", "bad key press '' (want FRAME:KEY)"},
        // %20 and + are spaces, which no value takes.
        {"layout=full%20", "unknown layout 'full ' (want full or condensed)"},
        {"layout=+full", "unknown layout ' full' (want full or condensed)"},
    };
    for (const Case& c : cases) {
        FrameRequest request;
        // Each case starts from a request already holding select 1 and one key press, so a refused
        // value must leave both untouched rather than half-applying the query.
        request.select = 1;
        request.keys.push_back({5, Key::kSpace});
        bool named = false;
        EXPECT_EQ(parse(c.query.c_str(), request, named), c.message) << c.query;
        EXPECT_EQ(request.select, 1) << c.query;
        EXPECT_EQ(request.keys.size(), 1u) << c.query;
    }
    // The first bad value is the one reported.
    FrameRequest request;
    bool named = false;
    // Both values are bad, and the message is the one for frames, the field that comes first in
    // the query.
    EXPECT_EQ(parse("frames=0&layout=wide", request, named),
              "bad frame count '0' (want 1 to 1000000)");
}

TEST(FrameRequest, KeyPressesBecomePollsByTheProgramsRule) {
    FrameRequest request;
    bool named = false;
    ASSERT_EQ(parse("keys=2:Down,2:Up,3:Up,3:Down,4:Space,4:Space,4:Space,6:Space,6:Down", request,
                    named),
              "");
    struct Want {
        int step;
        bool toggle;
    } wanted[] = {{0, false}, {-1, false}, {1, false}, {0, true}, {0, false}, {1, true}};
    InputState input;
    input.step = 1;
    input.toggle = true;
    // The poll clears step and toggle before applying a frame's presses, which is why frame 1,
    // with no presses, turns the preset 1 and true into 0 and false. Frame 2, Down then Up, gives
    // -1 and frame 3, Up then Down, gives 1, so Up steps by -1, Down by +1, and only the last
    // arrow counts; frame 4's three Spaces set toggle once; frame 6 gives both.
    for (long frame = 1; frame <= 6; ++frame) {
        poll_request(request, frame, input);
        // The last arrow of a poll decides; any number of Spaces toggle once.
        EXPECT_EQ(input.step, wanted[frame - 1].step) << "frame " << frame;
        EXPECT_EQ(input.toggle, wanted[frame - 1].toggle) << "frame " << frame;
        EXPECT_FALSE(input.quit);
    }
    // Quit is sticky across polls.
    press_key(input, Key::kQuit);
    // Frame 1 has no presses in the request, so only the earlier Quit can leave quit set after
    // this poll.
    poll_request(request, 1, input);
    EXPECT_TRUE(input.quit);
}

TEST(FrameRequest, TheUsageListsEveryFieldWithItsRangeAndDefault) {
    const std::string usage = request_usage();
    // The text with each run of spaces and line breaks as one space.
    std::string text;
    // Runs of spaces and line breaks fold into one space, and leading blanks are dropped, so
    // phrases match even where the usage wraps them across lines.
    for (const char c : usage) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!text.empty() && text.back() != ' ')) {
            text += blank ? ' ' : c;
        }
    }
    for (const RequestField& field : kRequestFields) {
        // Each field must appear in its command-line spelling, prefixed with two dashes.
        EXPECT_NE(text.find(std::string("--") + field.name), std::string::npos) << field.name;
    }
    EXPECT_NE(text.find("(0 to " + std::to_string(kTestCount - 1) + ", default 0)"),
              std::string::npos)
        << usage;
    EXPECT_NE(text.find("KEY is Up, Down or Space"), std::string::npos) << usage;
    // No line is longer than 79 characters.
    std::size_t start = 0;
    // Each line is measured from start to its line break.
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

// The explore view's fields: the address gives the same view as the command
// line would, and what the fields say together is checked once.
TEST(FrameRequest, ExploreFieldsInTheAddress) {
    FrameRequest request;
    bool named = false;
    // cutoff=12.5,40 gives both band edges, the low one to cutoff and the high one to cutoff_high,
    // and decimals are accepted.
    ASSERT_EQ(parse("explore=1&window=hann&filter=bandstop&shape=butterworth&cutoff=12.5,40&"
                    "order=3&scale=log&range=60&phase-colour=1",
                    request, named),
              "");
    const ViewOptions& view = request.view;
    EXPECT_TRUE(view.explore);
    EXPECT_TRUE(view.hann);
    EXPECT_EQ(view.filter.kind, FilterKind::kBandstop);
    EXPECT_EQ(view.filter.shape, FilterShape::kButterworth);
    EXPECT_EQ(view.filter.cutoff, 12.5);
    EXPECT_EQ(view.filter.cutoff_high, 40.0);
    EXPECT_EQ(view.filter.order, 3);
    EXPECT_TRUE(view.log_scale);
    EXPECT_EQ(view.range_db, 60.0f);
    EXPECT_TRUE(view.phase_colour);
    // The defaults: no window, no filter, a cutoff of 32, linear, 100 dB.
    const ViewOptions defaults;
    EXPECT_FALSE(defaults.explore || defaults.hann || defaults.log_scale || defaults.phase_colour);
    EXPECT_EQ(defaults.filter.kind, FilterKind::kNone);
    EXPECT_EQ(defaults.filter.cutoff, 32.0);
    EXPECT_EQ(defaults.range_db, 100.0f);
}

TEST(FrameRequest, ExploreFieldsRefusedWithTheirMessages) {
    struct Case {
        const char* query;
        const char* message;
    } cases[] = {
        {"window=hann", "window takes effect only with explore"},
        {"filter=lowpass&scale=log", "filter takes effect only with explore"},
        {"explore=0&phase-colour", "phase-colour takes effect only with explore"},
        {"explore&layout=condensed", "explore shows four panels: not with the condensed layout"},
        {"explore&filter=bandpass&cutoff=10", "bandpass needs two cutoffs, C1,C2"},
        {"explore&filter=bandstop", "bandstop needs two cutoffs, C1,C2"},
        {"explore&filter=highpass&cutoff=10,20", "highpass takes one cutoff"},
        {"explore&cutoff=0", "bad cutoff '0' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=513", "bad cutoff '513' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=20,10", "bad cutoff '20,10' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=10,10", "bad cutoff '10,10' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=1,2,3", "bad cutoff '1,2,3' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=nan", "bad cutoff 'nan' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=1e2", "bad cutoff '1e2' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=-5", "bad cutoff '-5' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=5,", "bad cutoff '5,' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&cutoff=", "bad cutoff '' (want C or C1,C2 with 0 < C1 < C2 <= 512)"},
        {"explore&order=0", "bad order '0' (want 1 to 20)"},
        {"explore&range=0", "bad range '0' (want 1 to 300)"},
        {"explore&window=hamming", "unknown window 'hamming' (want none or hann)"},
        {"explore&shape=box", "unknown filter shape 'box' (want ideal, gaussian or butterworth)"},
        {"explore&scale=db", "unknown scale 'db' (want linear or log)"},
    };
    // These refusals come from checking fields against each other as well as alone: window, filter
    // and phase-colour need explore; explore rules out the condensed layout; band filters need
    // exactly two cutoffs and the others one; a cutoff must be plain decimal numbers with 0 < C1 <
    // C2 <= 512, so nan, exponent form, a trailing comma and an empty value are all refused.
    for (const Case& c : cases) {
        FrameRequest request;
        bool named = false;
        EXPECT_EQ(parse(c.query, request, named), c.message) << c.query;
    }
    // A band's two cutoffs, and a low-pass's one, are taken.
    for (const char* query : {"explore&filter=bandpass&cutoff=0.5,511.5",
                              "explore&filter=lowpass&cutoff=512", "explore&cutoff=7"}) {
        FrameRequest request;
        bool named = false;
        EXPECT_EQ(parse(query, request, named), "") << query;
    }
}

}  // namespace
