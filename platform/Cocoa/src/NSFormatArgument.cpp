#include "Cocoa/NSFormatArgument.h"

#include "Cocoa/NSObject.h"

namespace {

QString nilDescription() {
    return QStringLiteral("(null)");
}

QString pointerDescription(const void* pointer) {
    return QStringLiteral("0x%1").arg(quintptr(pointer), 0, 16);
}

} // namespace

NSFormatArgument::NSFormatArgument(const char* text)
    : mValue(text ? QString::fromUtf8(text) : nilDescription()) {}

NSFormatArgument::NSFormatArgument(const QByteArray& data) {
    // As the platform describes data: hexadecimal in groups of four bytes, in angle brackets.
    QString text = QStringLiteral("<");
    for (qsizetype index = 0; index < data.size(); ++index) {
        if (index > 0 && index % 4 == 0)
            text += u' ';
        text += QStringLiteral("%1").arg(quint8(data[index]), 2, 16, QLatin1Char('0'));
    }
    mValue = text + u'>';
}

NSFormatArgument::NSFormatArgument(const QUrl& url) : mValue(url.toString()) {}

NSFormatArgument::NSFormatArgument(const QStringList& strings) {
    QString text = QStringLiteral("(");
    for (qsizetype index = 0; index < strings.size(); ++index)
        text += QStringLiteral("\n    ") + strings[index] + (index + 1 < strings.size() ? "," : "");
    mValue = text + QStringLiteral("\n)");
}

NSFormatArgument::NSFormatArgument(const NSObject* object)
    : mValue(object ? object->description() : nilDescription()) {}

QString NSFormatArgument::description() const {
    return std::visit(
        [](const auto& value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, const void*>)
                return value ? pointerDescription(value) : nilDescription();
            else
                return QString::number(value);
        },
        mValue);
}
