// The tokens of the Apple Event build syntax.
#pragma once

#include "AE/AEBuild.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace AE {

enum class BuildTokenKind {
    End,
    Integer,
    Identifier,
    String,
    Hex,
    At,
    DoubleAt,
    Colon,
    Comma,
    OpenParen,
    CloseParen,
    OpenBracket,
    CloseBracket,
    OpenBrace,
    CloseBrace,
};

struct BuildToken {
    BuildTokenKind kind = BuildTokenKind::End;
    size_t position = 0;      // byte offset of the token in the format
    std::int64_t integer = 0; // Integer
    OSType code = 0;          // Identifier, padded to four characters
    std::string bytes;        // String and Hex
};

class BuildLexer {
  public:
    explicit BuildLexer(std::string_view source) : mSource(source) {}

    // Reads the next token; on a lexical error returns its code and sets errorPosition.
    AEBuildErrorCode next(BuildToken& token, size_t& errorPosition);

  private:
    AEBuildErrorCode readInteger(BuildToken& token, size_t& errorPosition);
    AEBuildErrorCode readQuotedIdentifier(BuildToken& token, size_t& errorPosition);
    AEBuildErrorCode readString(BuildToken& token, std::string_view closer, size_t& errorPosition);
    AEBuildErrorCode readHex(BuildToken& token, size_t& errorPosition);
    void readIdentifier(BuildToken& token);
    bool startsWith(std::string_view text) const;
    bool atDelimiter() const;

    std::string_view mSource;
    size_t mPosition = 0;
};

} // namespace AE
