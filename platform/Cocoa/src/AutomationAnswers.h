// Answers of the automation hook: taken from the answers file in order, each applied to a window
// the way a person would work it.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace AutomationAnswers {

// The next complete line of <directory>/answers that no one has taken yet, skipping blank lines
// and lines starting with '#'. How many lines were taken is kept in <directory>/answers.consumed,
// under a lock, so the writer only ever appends and several processes take each answer once.
std::optional<QString> takeNext(const QString& directory);

// Works the window as the answer says. Answers false, having done nothing, when the answer does
// not fit the window (no such button, a disabled one, a panel that refused the choice).
bool apply(const QString& answer, QWidget* window);

} // namespace AutomationAnswers
