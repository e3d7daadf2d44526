#pragma once

#include "CFRuntime.h"

#include <string>

namespace CF {

class String final : public Object {
  public:
    explicit String(std::u16string chars, bool isMutable = false)
        : m_chars(std::move(chars)), m_mutable(isMutable) {}

    TypeID typeID() const override { return TypeID::String; }
    bool equals(const Object& other) const override {
        return m_chars == static_cast<const String&>(other).m_chars;
    }
    CFHashCode hash() const override { return std::hash<std::u16string>{}(m_chars); }
    std::string description() const override;

    const std::u16string& chars() const { return m_chars; }
    std::u16string& mutableChars() { return m_chars; }
    bool isMutable() const { return m_mutable; }

    // The UTF-8 text a constant string was made from, kept for CFStringGetCStringPtr.
    const std::string& constantText() const { return m_constantText; }
    void setConstantText(std::string text) { m_constantText = std::move(text); }

  private:
    std::u16string m_chars;
    bool m_mutable;
    std::string m_constantText;
};

const String* string(CFStringRef ref);
CFStringRef makeString(std::u16string chars);

} // namespace CF
