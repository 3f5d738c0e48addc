// What opening the window that shows the canvas had to say
// (Presenter::create, display/presenter.hpp), in the order it happened, for
// the entry point to print and log (app/report.hpp): status lines for
// standard output, error lines for the error log (each line as it is to be
// logged, with "%s"), and how it ended. A plain record, so that the entry
// points' reporting needs no OpenGL.
#pragma once

#include <string>
#include <vector>

struct CanvasReport {
    enum class Outcome {
        kReady,          // the window shows the canvas
        kNoContext,      // no OpenGL context: nothing else was tried
        kShadersFailed,  // a shader did not compile or link
    };
    struct Line {
        bool error;  // the error log, else standard output
        std::string text;
    };
    Outcome outcome = Outcome::kReady;
    std::vector<Line> lines;
};
