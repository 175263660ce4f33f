// A scripted mouse for the edit grid's click loop.
#pragma once

#include <allegro.h>

#include <utility>
#include <vector>

namespace test {

// A mouse that walks a path: every poll of the buttons moves it to the next
// point; after the last point every button is up.
class MousePath {
public:
    struct Point {
        int x, y, b;
    };
    explicit MousePath(std::vector<Point> path)
        : oldX_(gui_mouse_x), oldY_(gui_mouse_y), oldB_(gui_mouse_b) {
        path_ = std::move(path);
        at_ = 0;
        gui_mouse_x = [] { return Current().x; };
        gui_mouse_y = [] { return Current().y; };
        gui_mouse_b = [] {
            ++at_;
            return Current().b;
        };
    }
    ~MousePath() {
        gui_mouse_x = oldX_;
        gui_mouse_y = oldY_;
        gui_mouse_b = oldB_;
    }
    MousePath(const MousePath&) = delete;
    MousePath& operator=(const MousePath&) = delete;

private:
    static Point Current() {
        if (at_ < path_.size()) return path_[at_];
        Point last = path_.empty() ? Point{0, 0, 0} : path_.back();
        last.b = 0;
        return last;
    }
    static inline std::vector<Point> path_;
    static inline size_t at_ = 0;
    int (*oldX_)();
    int (*oldY_)();
    int (*oldB_)();
};

}  // namespace test
