// A private folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cstdlib>

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "carbon-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable string. The result points
        // into that string and is copied into m_path before the string goes away.
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // Entries can only be deleted from a folder its owner may write to and search, so those
        // rights come back first. The error_code forms keep the destructor from throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& root() const { return m_path; }

    std::string makeFile(const std::string& name, const std::string& contents = {}) const {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the path is returned. An existing file is replaced.
        std::ofstream(path(name), std::ios::binary) << contents;
        return path(name);
    }
    std::string makeFolder(const std::string& name) const {
        std::filesystem::create_directory(path(name));
        return path(name);
    }

  private:
    std::filesystem::path m_path;
};

// A missing file gives an empty vector, just like an empty one.
inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}
