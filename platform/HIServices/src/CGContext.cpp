/*
 * Makes and frees the small wrapper; the QPainter inside is never deleted.
 */
#include "CGContextData.h"

CGContextRef CGContextCreateWithQPainter(QPainter* painter) {
    if (!painter)
        return nullptr;
    return new CGContext{painter};
}

void CGContextRelease(CGContextRef context) {
    delete context;
}
