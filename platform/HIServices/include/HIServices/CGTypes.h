// The few Core Graphics types Icon Services draws with.
//
// A CGContextRef here wraps a QPainter that the caller owns and keeps alive while the context
// is used. Coordinates are the painter's own: origin at the top left, y growing downwards
// (Core Graphics' y grows upwards; every caller of ours is Qt code, so we follow Qt).
#pragma once

class QPainter;

using CGFloat = double;

struct CGPoint {
    CGFloat x;
    CGFloat y;
};

struct CGSize {
    CGFloat width;
    CGFloat height;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
};

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return CGRect{{x, y}, {width, height}};
}

struct CGContext;
using CGContextRef = CGContext*;

// A context that draws with `painter`; null when painter is null. Release it with
// CGContextRelease before the painter goes away.
CGContextRef CGContextCreateWithQPainter(QPainter* painter);
void CGContextRelease(CGContextRef context);
