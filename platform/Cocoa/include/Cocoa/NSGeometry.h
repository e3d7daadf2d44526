// Points, sizes and rectangles, in points (one point is one pixel here).
#pragma once

using CGFloat = double;

struct NSPoint {
    CGFloat x = 0;
    CGFloat y = 0;
};

struct NSSize {
    CGFloat width = 0;
    CGFloat height = 0;
};

struct NSRect {
    NSPoint origin;
    NSSize size;
};

inline NSSize NSMakeSize(CGFloat width, CGFloat height) {
    return {width, height};
}
