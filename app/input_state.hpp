// What one poll of the keys and the window found: the plain record the
// frame composition reads, whoever filled it (SDL's event queue in the
// program, a frame request's key presses in zarvo-render and the page, the
// page's key events), and the one rule by which key presses fill it.
#pragma once

struct InputState {
    bool quit = false;    // sticky: once set it stays set
    int step = 0;         // -1 (Up), 0 or +1 (Down) in this poll
    bool toggle = false;  // Space was pressed in this poll
};

// The keys the program reacts to (Esc and Q both quit).
enum class Key { kUp, kDown, kSpace, kQuit };

// A new poll: no step and no toggle yet; quit stays as it was.
inline void begin_poll(InputState& input) {
    input.step = 0;
    input.toggle = false;
}

// One press within a poll: Up and Down assign the step (not add to it), so
// the last arrow of a poll decides; any Space toggles once, however many
// there were; quit is sticky.
inline void press_key(InputState& input, Key key) {
    switch (key) {
        case Key::kUp:
            input.step = -1;
            break;
        case Key::kDown:
            input.step = 1;
            break;
        case Key::kSpace:
            input.toggle = true;
            break;
        case Key::kQuit:
            input.quit = true;
            break;
    }
}
