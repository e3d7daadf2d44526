/*
 * Runs a short plistlib script in a child python3 and turns the JSON it prints back into a Qt
 * value.
 */
#include "PythonPlist.h"

#include "ChildProgram.h"

#include <QJsonDocument>

namespace {

const char* const kScript = R"(
import json, plistlib, sys
def plain(value):
    if isinstance(value, bytes):
        return {"data": value.hex()}
    if isinstance(value, list):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return value
with open(sys.argv[1], "rb") as f:
    print(json.dumps({"root": plain(plistlib.load(f))}))
)";

} // namespace

std::optional<QJsonValue> ReadPlistWithPython(const std::filesystem::path& file) {
    ChildResult result = runChild({"/usr/bin/python3", "-c", kScript, file.string()});
    if (result.exitStatus != 0)
        return std::nullopt;
    // The script wraps the value in "root" because QJsonDocument holds only an object or array,
    // while a plist may be a bare string.
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out))["root"];
}
