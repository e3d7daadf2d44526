// The JSON description of a window on screen, as the automation hook writes it.
#pragma once

#include <QJsonObject>

class QWidget;

namespace AutomationDescription {

QJsonObject describe(QWidget* window);

} // namespace AutomationDescription
