#pragma once
// Input flags shared by every viewer on a thread: a wheel notch is not turned
// into a key while any viewer on the thread is dragging, handling a move or
// holding a key, nor while the wheel translation itself or a redraw runs.
namespace scanvelt {

struct ViewerInputFlags {
    bool mouseButtonDown = false;
    bool inMouseMove = false;
    bool keyIsDown = false;
    bool wheelTranslating = false;
    bool redrawInProgress = false;  // a layout or refresh runs
};

inline ViewerInputFlags& viewerInputFlags() {
    thread_local ViewerInputFlags flags;
    return flags;
}

// Marks a layout or refresh as running for its scope; a nested one leaves
// the mark to the outer one.
class ScopedRedrawInProgress {
public:
    ScopedRedrawInProgress() : was_(viewerInputFlags().redrawInProgress) { viewerInputFlags().redrawInProgress = true; }
    ~ScopedRedrawInProgress() { viewerInputFlags().redrawInProgress = was_; }
    ScopedRedrawInProgress(const ScopedRedrawInProgress&) = delete;
    ScopedRedrawInProgress& operator=(const ScopedRedrawInProgress&) = delete;

private:
    bool was_;
};

}  // namespace scanvelt
