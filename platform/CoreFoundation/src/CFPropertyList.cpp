/*
 * Converts between Core Foundation objects and serialized property lists, using libplist nodes as
 * the intermediate tree. Reading binary data parses it into nodes and turns them into objects with
 * fromNode, while other input goes straight to the XML reader; writing builds nodes with toNode
 * and has libplist print them as XML or binary. Both directions recurse through containers, carry
 * a depth count, and give up on the whole list if a single element can't be converted. Failure is
 * reported by a null or false result.
 */
#include "CoreFoundation/CFPropertyList.h"
#include "CFRuntime.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFDate.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"
#include "PropertyListXML.h"

#include <cmath>
#include <cstdlib>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace CF {
namespace {

// Property lists deeper than this are refused rather than risking the stack.
constexpr int kMaximumDepth = 512;

// Reserves the worst case plus a terminator: 4 UTF-16 units need at most 4 * 3 + 1 = 13 bytes. The
// buffer is then cut back to the length actually written.
std::string utf8(CFStringRef string) {
    CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string buffer(static_cast<size_t>(size), '\0');
    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8))
        return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Returns a reference the caller must release, or null if the node or anything beneath it can't be
// converted.
CFTypeRef fromNode(plist_t node, CFOptionFlags mutability, int depth);

// The elements are walked with an iterator: an array read from the binary form has no index,
// so fetching element i by position would walk the i elements before it, and reading an array
// would take time quadratic in its length.
CFTypeRef arrayFromNode(plist_t node, CFOptionFlags mutability, int depth) {
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    bool failed = !iterator;
    // The iterator is stepped exactly as many times as the array has elements, and the loop ends
    // early at the first one that fails to convert.
    for (uint32_t count = plist_array_get_size(node); !failed && count > 0; --count) {
        plist_t element = nullptr;
        plist_array_next_item(node, iterator, &element);
        CFTypeRef item = fromNode(element, mutability, depth + 1);
        failed = !item;
        if (item) {
            // The array takes its own retain through kCFTypeArrayCallBacks, so the reference from
            // fromNode is given back at once; keeping it would leak every element.
            CFArrayAppendValue(array, item);
            CFRelease(item);
        }
    }
    std::free(iterator);
    if (failed) {
        CFRelease(array);
        return nullptr;
    }
    // Each option other than immutable keeps the container mutable. The same option is handed down
    // the recursion, so nested containers follow suit.
    if (mutability != kCFPropertyListImmutable)
        return array;
    // The immutable copy retains the elements itself, so releasing the working array doesn't free
    // them.
    CFArrayRef frozen = CFArrayCreateCopy(nullptr, array);
    CFRelease(array);
    return frozen;
}

CFTypeRef dictionaryFromNode(plist_t node, CFOptionFlags mutability, int depth) {
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    bool failed = false;
    while (iterator) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        // libplist signals the end of the dictionary with a null key and value. This is the normal
        // way out of the loop, not a failure, so failed stays false.
        if (!key || !value) {
            std::free(key);
            break;
        }
        CFStringRef cfKey = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        // The key is a copy that libplist allocated for the caller, whereas value still belongs to
        // the tree and must not be freed here.
        std::free(key);
        CFTypeRef cfValue = fromNode(value, mutability, depth + 1);
        if (cfKey && cfValue)
            CFDictionarySetValue(dictionary, cfKey, cfValue);
        else
            failed = true;
        // Either object may exist without the other, so each is released separately, on success as
        // well as on failure.
        if (cfKey)
            CFRelease(cfKey);
        if (cfValue)
            CFRelease(cfValue);
        if (failed)
            break;
    }
    std::free(iterator);
    if (failed) {
        CFRelease(dictionary);
        return nullptr;
    }
    if (mutability != kCFPropertyListImmutable)
        return dictionary;
    CFDictionaryRef frozen = CFDictionaryCreateCopy(nullptr, dictionary);
    CFRelease(dictionary);
    return frozen;
}

CFTypeRef fromNode(plist_t node, CFOptionFlags mutability, int depth) {
    // The root has depth 0, so depth 512 is accepted and 513 refused. A container at depth 512
    // therefore converts only if it is empty, and one value too deep fails the whole list.
    if (!node || depth > kMaximumDepth)
        return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictionaryFromNode(node, mutability, depth);
    case PLIST_ARRAY:
        return arrayFromNode(node, mutability, depth);
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        CFStringRef string =
            text ? CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8) : nullptr;
        std::free(text);
        return string;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        // The boolean constants are shared, so they are retained to let callers release this
        // result like every other one.
        return CFRetain(value ? kCFBooleanTrue : kCFBooleanFalse);
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        auto signedValue = static_cast<SInt64>(value);
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &signedValue);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return CFNumberCreate(nullptr, kCFNumberDoubleType, &value);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // CFDataCreate copies the bytes, which is why libplist's buffer can be freed straight
        // afterwards.
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes),
                                      static_cast<CFIndex>(length));
        std::free(bytes);
        return data;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Both sides count from the start of 2001, so no epoch shift is needed: 10 seconds and
        // 500000 microseconds become 10.5.
        return CFDateCreate(nullptr, seconds + microseconds / 1e6);
    }
    default:
        return nullptr;
    }
}

// The reverse of fromNode: the caller owns the returned node until it is freed or attached to a
// parent.
plist_t toNode(CFTypeRef value, int depth);

plist_t arrayToNode(CFArrayRef array, int depth) {
    plist_t node = plist_new_array();
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        plist_t item = toNode(CFArrayGetValueAtIndex(array, i), depth + 1);
        // Freeing the parent also frees the items already appended, since a node owns its
        // children.
        if (!item) {
            plist_free(node);
            return nullptr;
        }
        plist_array_append_item(node, item);
    }
    return node;
}

plist_t dictionaryToNode(CFDictionaryRef dictionary, int depth) {
    CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    plist_t node = plist_new_dict();
    for (CFIndex i = 0; i < count; ++i) {
        // Property list dictionaries have string keys only, so a key of another type makes the
        // whole conversion fail.
        if (CFGetTypeID(keys[static_cast<size_t>(i)]) != CFStringGetTypeID()) {
            plist_free(node);
            return nullptr;
        }
        plist_t item = toNode(values[static_cast<size_t>(i)], depth + 1);
        if (!item) {
            plist_free(node);
            return nullptr;
        }
        // The node takes ownership of item but copies the key text, so the temporary string from
        // utf8 may die at the end of the statement.
        plist_dict_set_item(
            node, utf8(static_cast<CFStringRef>(keys[static_cast<size_t>(i)])).c_str(), item);
    }
    return node;
}

plist_t toNode(CFTypeRef value, int depth) {
    // The depth limit also ends the recursion for a mutable container that holds itself; it would
    // otherwise never stop.
    if (!value || depth > kMaximumDepth)
        return nullptr;
    CFTypeID type = CFGetTypeID(value);
    if (type == CFDictionaryGetTypeID())
        return dictionaryToNode(static_cast<CFDictionaryRef>(value), depth);
    if (type == CFArrayGetTypeID())
        return arrayToNode(static_cast<CFArrayRef>(value), depth);
    if (type == CFStringGetTypeID())
        return plist_new_string(utf8(static_cast<CFStringRef>(value)).c_str());
    if (type == CFBooleanGetTypeID())
        return plist_new_bool(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    if (type == CFNumberGetTypeID()) {
        auto number = static_cast<CFNumberRef>(value);
        // Keeps integers and reals apart, so that 1 and 1.0 are written as different node types
        // and large integers aren't rounded through a double.
        if (CFNumberIsFloatType(number)) {
            double real = 0;
            CFNumberGetValue(number, kCFNumberDoubleType, &real);
            return plist_new_real(real);
        }
        SInt64 integer = 0;
        CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
        return plist_new_uint(static_cast<uint64_t>(integer));
    }
    if (type == CFDataGetTypeID()) {
        auto data = static_cast<CFDataRef>(value);
        return plist_new_data(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                              static_cast<uint64_t>(CFDataGetLength(data)));
    }
    if (type == CFDateGetTypeID()) {
        CFAbsoluteTime at = CFDateGetAbsoluteTime(static_cast<CFDateRef>(value));
        // Rounding down keeps the microseconds from going negative for dates before 2001: -0.25
        // becomes -1 second plus 750000 microseconds.
        double seconds = std::floor(at);
        return plist_new_date(static_cast<int32_t>(seconds),
                              static_cast<int32_t>((at - seconds) * 1e6));
    }
    // Types with no property list form, such as CFNull, end up here and fail the conversion.
    return nullptr;
}

} // namespace
} // namespace CF

CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data,
                                               CFOptionFlags options, CFPropertyListFormat* format,
                                               CFErrorRef* error) {
    if (error)
        *error = nullptr;
    CFIndex length = CFDataGetLength(data);
    if (!data || length <= 0 || length > 0x7fffffff)
        return nullptr;
    const char* bytes = reinterpret_cast<const char*>(CFDataGetBytePtr(data));
    // libplist takes 32-bit lengths, and the upper bound checked above keeps this cast from losing
    // bits. Data without the binary signature is treated as XML.
    if (!plist_is_binary(bytes, static_cast<uint32_t>(length))) {
        CFPropertyListRef result = CF::readXMLPropertyList(
            std::string_view(bytes, static_cast<size_t>(length)), options, CF::kMaximumDepth);
        if (result && format)
            *format = kCFPropertyListXMLFormat_v1_0;
        return result;
    }
    plist_t root = nullptr;
    plist_from_bin(bytes, static_cast<uint32_t>(length), &root);
    if (!root)
        return nullptr;
    // Set as soon as the data parses, before conversion to objects, which can still fail; the
    // format means something only alongside a non-null result.
    if (format)
        *format = kCFPropertyListBinaryFormat_v1_0;
    CFPropertyListRef result = CF::fromNode(root, options, 0);
    plist_free(root);
    return result;
}

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList,
                                   CFPropertyListFormat format, CFOptionFlags, CFErrorRef* error) {
    if (error)
        *error = nullptr;
    if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0)
        return nullptr;
    plist_t root = CF::toNode(propertyList, 0);
    if (!root)
        return nullptr;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == kCFPropertyListXMLFormat_v1_0)
        plist_to_xml(root, &bytes, &length);
    else
        plist_to_bin(root, &bytes, &length);
    // The serialized text is a separate allocation, so the tree can go first. CFDataCreate then
    // copies the text, and the buffer is freed here too.
    plist_free(root);
    if (!bytes)
        return nullptr;
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes), length);
    std::free(bytes);
    return data;
}

// A list is valid exactly when toNode can convert it, so this builds the full tree and throws it
// away; the cost grows with the size of the list. The format is ignored, so the answer is the same
// for XML and binary.
Boolean CFPropertyListIsValid(CFPropertyListRef propertyList, CFPropertyListFormat) {
    plist_t root = CF::toNode(propertyList, 0);
    if (!root)
        return false;
    plist_free(root);
    return true;
}
