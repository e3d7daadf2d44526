/*
 * Converts between Qt variants and Core Foundation property lists by asking for the runtime type
 * and recursing into lists and maps. The directions treat failure differently: reading puts an
 * invalid variant in the place of an unknown element, while writing gives up the whole container
 * when one element cannot be stored. Types may widen on a round trip, so an int comes back as
 * qlonglong and a string list as a variant list.
 */
#include "PropertyListBridge.h"

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFDate.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"

#include <QDateTime>

namespace {

QString qStringFromCF(CFStringRef string) {
    return QString::fromStdString(CFStringCopyStdString(string));
}

CFRef<CFStringRef> cfStringFromQString(const QString& string) {
    return CFRef<CFStringRef>(CFStringCreateWithStdString(string.toStdString()));
}

QVariant variantFromNumber(CFNumberRef number) {
    // Asked first, because reading a real as an integer would lose its fraction.
    if (CFNumberIsFloatType(number)) {
        double real = 0;
        CFNumberGetValue(number, kCFNumberDoubleType, &real);
        return real;
    }
    qlonglong integer = 0;
    CFNumberGetValue(number, kCFNumberLongLongType, &integer);
    return integer;
}

QVariant variantFromArray(CFArrayRef array) {
    QVariantList list;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
        list.append(VariantFromPropertyList(CFArrayGetValueAtIndex(array, i)));
    return list;
}

QVariant variantFromDictionary(CFDictionaryRef dictionary) {
    QVariantMap map;
    // The lambda captures nothing, so that it can pass as a plain C function pointer; the map
    // reaches it through the context argument instead.
    CFDictionaryApplyFunction(
        dictionary,
        [](const void* key, const void* value, void* context) {
            // A QVariantMap has string keys only, so entries with other keys are left out.
            if (CFGetTypeID(key) == CFStringGetTypeID())
                static_cast<QVariantMap*>(context)->insert(
                    qStringFromCF(static_cast<CFStringRef>(key)), VariantFromPropertyList(value));
        },
        &map);
    return map;
}

// The value must point to a variable of the C type that the number type names, such as a double
// for kCFNumberDoubleType. CFNumberCreate copies the number, so the address of a local is enough.
CFRef<CFPropertyListRef> numberFrom(CFNumberType type, const void* value) {
    return CFRef<CFPropertyListRef>(CFNumberCreate(nullptr, type, value));
}

CFRef<CFPropertyListRef> arrayFrom(const QVariantList& list) {
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    // Takes over the reference that the create call returned, so the early return below releases
    // the half-filled array. The raw pointer stays in use because appending needs the mutable
    // type.
    CFRef<CFPropertyListRef> owned(array);
    for (const QVariant& item : list) {
        CFRef<CFPropertyListRef> element = PropertyListFromVariant(item);
        if (!element)
            return {};
        // The array's callbacks retain the element, which therefore outlives the local reference
        // dropped at the end of this pass.
        CFArrayAppendValue(array, element.get());
    }
    return owned;
}

CFRef<CFPropertyListRef> dictionaryFrom(const QVariantMap& map) {
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFRef<CFPropertyListRef> owned(dictionary);
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        CFRef<CFPropertyListRef> value = PropertyListFromVariant(entry.value());
        if (!value)
            return {};
        // The dictionary retains key and value alike, so the temporary key string may go as soon
        // as the call returns.
        CFDictionarySetValue(dictionary, cfStringFromQString(entry.key()).get(), value.get());
    }
    return owned;
}

} // namespace

QVariant VariantFromPropertyList(CFPropertyListRef value) {
    if (!value)
        return {};
    CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID())
        return qStringFromCF(static_cast<CFStringRef>(value));
    if (type == CFNumberGetTypeID())
        return variantFromNumber(static_cast<CFNumberRef>(value));
    // Booleans have a type of their own in Core Foundation, so a stored true comes back as a bool
    // and not as the number 1.
    if (type == CFBooleanGetTypeID())
        return bool(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    if (type == CFDataGetTypeID()) {
        auto data = static_cast<CFDataRef>(value);
        return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                          CFDataGetLength(data));
    }
    if (type == CFDateGetTypeID()) {
        // Core Foundation counts seconds from the start of 2001, Qt milliseconds from the start of
        // 1970, 978307200 seconds earlier. An absolute time of 1.5 becomes 978307201500; parts of
        // a millisecond are cut off.
        CFAbsoluteTime at = CFDateGetAbsoluteTime(static_cast<CFDateRef>(value));
        return QDateTime::fromMSecsSinceEpoch(
            qint64((at + kCFAbsoluteTimeIntervalSince1970) * 1000.0), Qt::UTC);
    }
    if (type == CFArrayGetTypeID())
        return variantFromArray(static_cast<CFArrayRef>(value));
    if (type == CFDictionaryGetTypeID())
        return variantFromDictionary(static_cast<CFDictionaryRef>(value));
    return {};
}

CFRef<CFPropertyListRef> PropertyListFromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        // release() hands the string's one reference over to the more general pointer type, so no
        // retain is needed.
        return CFRef<CFPropertyListRef>(cfStringFromQString(value.toString()).release());
    case QMetaType::Bool:
        // The two boolean constants are shared objects. The retain gives the returned CFRef a
        // reference of its own to release.
        return CFRef<CFPropertyListRef>(
            CFRetain(value.toBool() ? kCFBooleanTrue : kCFBooleanFalse));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        // The narrower integer types all fit into 64 signed bits, so one number type serves them
        // all.
        qlonglong integer = value.toLongLong();
        return numberFrom(kCFNumberLongLongType, &integer);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        double real = value.toDouble();
        return numberFrom(kCFNumberDoubleType, &real);
    }
    case QMetaType::QByteArray: {
        QByteArray bytes = value.toByteArray();
        return CFRef<CFPropertyListRef>(
            CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Dividing as a double keeps the milliseconds: 978307201500 gives 978307201.5, and 1.5
        // once the offset between the two epochs is taken off.
        double seconds = double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0;
        return CFRef<CFPropertyListRef>(
            CFDateCreate(nullptr, seconds - kCFAbsoluteTimeIntervalSince1970));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        // toList() also turns a string list into a list of variants, so one builder handles both.
        return arrayFrom(value.toList());
    case QMetaType::QVariantMap:
        return dictionaryFrom(value.toMap());
    default:
        return {};
    }
}
