// A CGContext is a QPainter the caller owns.
#pragma once

#include "HIServices/CGTypes.h"

struct CGContext {
    QPainter* painter;
};
