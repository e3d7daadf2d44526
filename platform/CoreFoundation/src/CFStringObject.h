/*
 * Stores a string's text as UTF-16 code units behind CFStringRef, and derives equality and hash
 * from those units alone.
 */
#pragma once

#include "CFRuntime.h"

#include <string>

namespace CF {

class String final : public Object {
  public:
    explicit String(std::u16string chars, bool isMutable = false)
        : mChars(std::move(chars)), mMutable(isMutable) {}

    TypeID typeID() const override { return TypeID::String; }
    // The cast is unchecked, so other must already be known to be a String.
    bool equals(const Object& other) const override {
        return mChars == static_cast<const String&>(other).mChars;
    }
    CFHashCode hash() const override { return std::hash<std::u16string>{}(mChars); }
    std::string description() const override;

    const std::u16string& chars() const { return mChars; }
    // Doesn't consult mMutable, so callers test isMutable() first; edits here leave mConstantText
    // as it was.
    std::u16string& mutableChars() { return mChars; }
    bool isMutable() const { return mMutable; }

    // The UTF-8 text a constant string was made from, kept for CFStringGetCStringPtr.
    const std::string& constantText() const { return mConstantText; }
    void setConstantText(std::string text) { mConstantText = std::move(text); }

  private:
    std::u16string mChars;
    bool mMutable;
    std::string mConstantText;
};

const String* string(CFStringRef ref);
CFStringRef makeString(std::u16string chars);

} // namespace CF
