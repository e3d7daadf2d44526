/*
 * Turns the arguments of a format into text. Strings, data, URLs, collections and objects are
 * described in the constructor and stored as a QString, so the source may change or go away
 * afterwards. Raw pointers and numbers are stored as they are and become text in description().
 * Dictionaries are laid out by valueDescription, which calls itself for nested values.
 */
#include "Cocoa/NSFormatArgument.h"

#include "Cocoa/NSObject.h"

#include <algorithm>

namespace {

QString nilDescription() {
    return QStringLiteral("(null)");
}

QString pointerDescription(const void* pointer) {
    return QStringLiteral("0x%1").arg(quintptr(pointer), 0, 16);
}

// A string as the platform's property-list descriptions show it: bare when it is a plain word,
// otherwise in double quotes with quotes, backslashes and line breaks escaped.
QString quotedDescription(const QString& text) {
    // all_of holds for empty text, so that case is tested apart and shows as a pair of quotes.
    // file_1.txt stays bare, while file-1 is quoted for its hyphen.
    bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
    });
    if (plain)
        return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        // A line break becomes a backslash and an n, which keeps the value on one line.
        if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else
            quoted += c;
    }
    return quoted + u'"';
}

// indent belongs to the line on which the value starts. Entries go four spaces deeper and the
// closing bracket returns to indent, so nested collections line up.
QString valueDescription(const QVariant& value, const QString& indent) {
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap dictionary = value.toMap();
        QString text = QStringLiteral("{\n");
        // QVariantMap iterates in key order, so equal dictionaries give equal text.
        for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry)
            text += indent + QStringLiteral("    ") + quotedDescription(entry.key()) +
                    QStringLiteral(" = ") +
                    valueDescription(entry.value(), indent + QStringLiteral("    ")) +
                    QStringLiteral(";\n");
        return text + indent + u'}';
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QVariantList list = value.toList();
        QString text = QStringLiteral("(");
        // Each item starts a new line and is followed by a comma, except the last. An empty list
        // gives the two brackets on separate lines.
        for (qsizetype index = 0; index < list.size(); ++index)
            text += QStringLiteral("\n    ") + indent +
                    valueDescription(list[index], indent + QStringLiteral("    ")) +
                    (index + 1 < list.size() ? "," : "");
        return text + u'\n' + indent + u')';
    }
    if (!value.isValid())
        return nilDescription();
    return quotedDescription(value.toString());
}

} // namespace

NSFormatArgument::NSFormatArgument(const char* text)
    : mValue(text ? QString::fromUtf8(text) : nilDescription()) {}

NSFormatArgument::NSFormatArgument(const QByteArray& data) {
    // As the platform describes data: hexadecimal in groups of four bytes, in angle brackets.
    QString text = QStringLiteral("<");
    // A space goes before bytes 4, 8 and so on: the bytes 01 02 03 04 05 give <01020304 05>, and
    // empty data gives <>. The cast to quint8 keeps bytes above 7f from turning negative.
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
    // Items appear as they are, without the quoting that valueDescription gives to lists inside a
    // dictionary.
    for (qsizetype index = 0; index < strings.size(); ++index)
        text += QStringLiteral("\n    ") + strings[index] + (index + 1 < strings.size() ? "," : "");
    mValue = text + QStringLiteral("\n)");
}

NSFormatArgument::NSFormatArgument(const QVariantMap& dictionary)
    : mValue(valueDescription(dictionary, {})) {}

NSFormatArgument::NSFormatArgument(const NSObject* object)
    : mValue(object ? object->description() : nilDescription()) {}

QString NSFormatArgument::description() const {
    return std::visit(
        [](const auto& value) -> QString {
            using T = std::decay_t<decltype(value)>;
            // The choice is made at compile time for each alternative of mValue, as
            // QString::number accepts neither strings nor pointers. A null pointer shows as
            // (null), not 0x0.
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, const void*>)
                return value ? pointerDescription(value) : nilDescription();
            else
                return QString::number(value);
        },
        mValue);
}
