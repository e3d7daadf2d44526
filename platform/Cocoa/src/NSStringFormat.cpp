/*
 * Formats Cocoa-style arguments through the CoreFoundation formatter. Each argument is converted
 * to its counterpart there and the result is converted back to an NSString.
 */
#include "Cocoa/NSString.h"

#include "CoreFoundation/CFStringFormat.h"

#include <vector>

NSString NSStringFromFormatArguments(const NSString& format,
                                     const QList<NSFormatArgument>& arguments) {
    std::vector<CFFormatArgument> values;
    values.reserve(static_cast<size_t>(arguments.size()));
    for (const NSFormatArgument& argument : arguments) {
        // Strings pass as UTF-8 std::string, which matches the format and the result; other kinds
        // are handed over with their type unchanged.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    values.emplace_back(value.toStdString());
                else
                    values.emplace_back(value);
            },
            argument.value());
    }
    return QString::fromStdString(CFStringFormatArguments(format.toStdString(), values));
}
