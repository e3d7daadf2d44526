// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchFolder {
  public:
    ScratchFolder() {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer and not a
        // literal.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tondra-ls.XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }

    const std::string& path() const { return m_path; }

    std::string write(const std::string& relative, const std::string& contents) const {
        std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the contents have
        // left its buffer before the path is returned. An existing file is overwritten.
        std::ofstream(file, std::ios::binary) << contents;
        return file.string();
    }

  private:
    std::string m_path;
};
