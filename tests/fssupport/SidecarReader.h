// A reader of AppleDouble sidecars and resource forks written in the tests from the published
// layouts, independent of the platform's own parsers, so that what our writers put on disk is
// checked by a second implementation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SidecarContents {
    // The 32 bytes of entry 9, or zeros when there is no such entry.
    std::array<std::uint8_t, 32> finderInfo{};
    bool hasResourceFork{false};
    std::vector<std::uint8_t> resourceFork;
};

struct ForkResource {
    std::uint32_t type{0};
    std::int16_t id{0};
    bool hasName{false};
    std::uint8_t attributes{0};
    std::vector<std::uint8_t> data;
};

// Parse failures describe themselves in `error`.
std::optional<SidecarContents> ReadAppleDouble(const std::vector<std::uint8_t>& bytes,
                                               std::string& error);
std::optional<std::vector<ForkResource>> ReadResourceFork(const std::vector<std::uint8_t>& bytes,
                                                          std::string& error);

// The Finder information of a file as AppleDouble stores it (big-endian).
struct StoredFileInfo {
    std::uint32_t type{0};
    std::uint32_t creator{0};
    std::uint16_t flags{0};
};
StoredFileInfo FileInfoOf(const SidecarContents& sidecar);

// Reads the sidecar "._name" beside the item and its resource fork; fails the current test and
// gives nothing when either is missing or malformed.
std::optional<SidecarContents> SidecarOf(const std::string& itemPath);
std::optional<std::vector<ForkResource>> ResourcesOf(const std::string& itemPath);

// The resources of that type and ID (a well-formed fork has at most one).
std::vector<const ForkResource*> Find(const std::vector<ForkResource>& resources,
                                      std::uint32_t type, std::int16_t id);
