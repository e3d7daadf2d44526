#include "Cocoa/NSString.h"

#include <QByteArray>

#include <cstdio>
#include <optional>

namespace {

struct Conversion {
    std::optional<int> position; // 1-based, from "%2$@"
    QByteArray flags;
    QByteArray width;
    QByteArray precision; // with its leading '.'
    QChar specifier;
};

bool isFlag(QChar c) {
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
}
bool isLengthModifier(QChar c) {
    return c == u'h' || c == u'l' || c == u'q' || c == u'L' || c == u'z' || c == u't' || c == u'j';
}

QByteArray takeDigits(const QString& format, qsizetype& index) {
    QByteArray digits;
    while (index < format.size() && format[index].isDigit() && format[index].unicode() < 128)
        digits += char(format[index++].unicode());
    return digits;
}

// Parses the conversion that starts after a '%' at index; leaves index after it. Nothing when
// the format ends inside the conversion.
std::optional<Conversion> parseConversion(const QString& format, qsizetype& index) {
    Conversion conversion;
    qsizetype start = index;
    QByteArray digits = takeDigits(format, index);
    if (!digits.isEmpty() && index < format.size() && format[index] == u'$')
        conversion.position = digits.toInt(), ++index;
    else
        index = start;
    while (index < format.size() && isFlag(format[index]))
        conversion.flags += char(format[index++].unicode());
    conversion.width = takeDigits(format, index);
    if (index < format.size() && format[index] == u'.') {
        ++index;
        conversion.precision = "." + takeDigits(format, index);
    }
    while (index < format.size() && isLengthModifier(format[index]))
        ++index;
    if (index >= format.size())
        return std::nullopt;
    conversion.specifier = format[index++];
    return conversion;
}

template <typename T> QString printfOne(const Conversion& conversion, const char* length, T value) {
    QByteArray spec = "%" + conversion.flags + conversion.width + conversion.precision + length +
                      char(conversion.specifier.unicode());
    int size = std::snprintf(nullptr, 0, spec.constData(), value);
    if (size < 0)
        return {};
    QByteArray out(size + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.constData(), value);
    out.chop(1);
    return QString::fromLatin1(out);
}

QString padded(const Conversion& conversion, QString text) {
    if (!conversion.precision.isEmpty()) {
        bool ok = false;
        int limit = conversion.precision.mid(1).toInt(&ok);
        text.truncate(ok ? limit : 0);
    }
    int width = conversion.width.toInt();
    if (text.size() >= width)
        return text;
    QString fill(width - text.size(), u' ');
    return conversion.flags.contains('-') ? text + fill : fill + text;
}

QString formatOne(const Conversion& conversion, const NSFormatArgument& argument) {
    const auto& value = argument.value();
    const auto* signedValue = std::get_if<qlonglong>(&value);
    const auto* unsignedValue = std::get_if<qulonglong>(&value);
    const auto* doubleValue = std::get_if<double>(&value);
    const auto* pointerValue = std::get_if<const void*>(&value);
    switch (conversion.specifier.unicode()) {
    case 'd':
    case 'i':
        if (signedValue || unsignedValue)
            return printfOne(conversion, "ll",
                             signedValue ? *signedValue : qlonglong(*unsignedValue));
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (signedValue || unsignedValue)
            return printfOne(conversion, "ll",
                             unsignedValue ? *unsignedValue : qulonglong(*signedValue));
        break;
    case 'c':
    case 'C':
        if (signedValue || unsignedValue) {
            char32_t code = signedValue ? char32_t(*signedValue) : char32_t(*unsignedValue);
            return padded(conversion, QString::fromUcs4(&code, 1));
        }
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (doubleValue || signedValue || unsignedValue) {
            double number = doubleValue   ? *doubleValue
                            : signedValue ? double(*signedValue)
                                          : double(*unsignedValue);
            return printfOne(conversion, "", number);
        }
        break;
    case 'p':
        if (pointerValue)
            return padded(conversion, QStringLiteral("0x%1").arg(quintptr(*pointerValue), 0, 16));
        break;
    case 's':
    case 'S':
        return padded(conversion, argument.description());
    case '@':
        return argument.description();
    }
    return argument.description();
}

bool isKnownSpecifier(QChar c) {
    return QStringLiteral("@diuxXocCfFeEgGaApsS").contains(c);
}

} // namespace

NSString NSStringFromFormatArguments(const NSString& format,
                                     const QList<NSFormatArgument>& arguments) {
    QString out;
    qsizetype nextArgument = 0;
    qsizetype index = 0;
    while (index < format.size()) {
        QChar c = format[index++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (index < format.size() && format[index] == u'%') {
            out += u'%';
            ++index;
            continue;
        }
        qsizetype start = index - 1;
        std::optional<Conversion> conversion = parseConversion(format, index);
        if (!conversion || !isKnownSpecifier(conversion->specifier)) {
            out += format.mid(start, index - start);
            continue;
        }
        qsizetype argumentIndex = conversion->position ? *conversion->position - 1 : nextArgument++;
        if (argumentIndex < 0 || argumentIndex >= arguments.size())
            continue;
        out += formatOne(*conversion, arguments[argumentIndex]);
    }
    return out;
}
