// One argument of a format string, taken by value from whatever the caller passed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <concepts>
#include <memory>
#include <variant>

class NSObject;

class NSFormatArgument {
  public:
    using Value = std::variant<QString, qlonglong, qulonglong, double, const void*>;

    NSFormatArgument(const QString& text) : mValue(text) {}
    NSFormatArgument(const char* text);
    NSFormatArgument(const QByteArray& data);
    NSFormatArgument(const QUrl& url);
    NSFormatArgument(const QStringList& strings);
    // A dictionary (NSDictionary) as the platform describes one: "{ key = value; ... }" over
    // several lines, keys in order, strings quoted where they need it.
    NSFormatArgument(const QVariantMap& dictionary);
    NSFormatArgument(const NSObject* object);
    template <typename T>
    requires std::derived_from<T, NSObject> NSFormatArgument(const std::shared_ptr<T>& object)
        : NSFormatArgument(object.get()) {}
    NSFormatArgument(const void* pointer) : mValue(pointer) {}
    template <std::signed_integral T> NSFormatArgument(T number) : mValue(qlonglong(number)) {}
    template <std::unsigned_integral T> NSFormatArgument(T number) : mValue(qulonglong(number)) {}
    template <std::floating_point T> NSFormatArgument(T number) : mValue(double(number)) {}

    const Value& value() const { return mValue; }

    // What %@ shows for this argument.
    QString description() const;

  private:
    Value mValue;
};
