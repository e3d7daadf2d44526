/*
 * Keeps a stack of drawing contexts, the last pushed being current. The stack owns them, so a
 * pointer from currentContext dangles once its painter is popped.
 */
#include "Cocoa/NSGraphicsContext.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<NSGraphicsContext>>& contextStack() {
    static std::vector<std::unique_ptr<NSGraphicsContext>> stack;
    return stack;
}

} // namespace

NSGraphicsContext* NSGraphicsContext::currentContext() {
    return contextStack().empty() ? nullptr : contextStack().back().get();
}

void NSGraphicsContext::push(QPainter* painter) {
    contextStack().push_back(std::unique_ptr<NSGraphicsContext>(new NSGraphicsContext(painter)));
}

// Searches from the top, so the innermost context of this painter goes even when others lie above
// it; an unknown painter changes nothing.
void NSGraphicsContext::pop(QPainter* painter) {
    auto& stack = contextStack();
    for (auto it = stack.end(); it != stack.begin();) {
        --it;
        if ((*it)->mPainter == painter) {
            stack.erase(it);
            return;
        }
    }
}
