// The platform's string tables (.strings): "key" = "value"; entries with comments and escapes,
// in UTF-8 or UTF-16 with a byte-order mark.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace CF {

using StringsTable = std::map<std::u16string, std::u16string>;

// Nothing when the table is malformed; a single bad entry spoils the whole table.
std::optional<StringsTable> parseStringsTable(const std::string& fileBytes);

} // namespace CF
