// Reads a property-list file in another process, with Python's plistlib, an implementation that
// owes nothing to ours: what the file holds as any other reader sees it.
#pragma once

#include <QJsonValue>

#include <filesystem>
#include <optional>

// The file's contents as JSON, data elements as {"data": "<hex>"}; nothing when plistlib cannot
// read the file.
std::optional<QJsonValue> ReadPlistWithPython(const std::filesystem::path& file);
