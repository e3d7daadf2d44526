// A private folder for one test, removed with everything in it when the test ends, even when
// the test took away its own permissions.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tondra-test.XXXXXX").string();
        // mkdtemp writes the final name into pattern and returns a pointer to it, which is copied
        // into mRoot here.
        mRoot = mkdtemp(pattern.data());
        mPath = mRoot.string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The walk meets a folder before it goes into it, so a folder of mode 000 becomes 0700 in
        // the loop body and can be entered on the next increment. Errors go into ignored, as a
        // destructor must not throw.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 mRoot, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            // Links are left out because setting permissions follows them and would change a
            // target that may lie outside the folder.
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        // The walk covers only what is inside the root, so the root itself is handled here.
        std::filesystem::permissions(mRoot, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(mRoot, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return mPath; }
    // The name must be relative: joining an absolute path with / drops the root and gives that
    // path alone.
    std::string path(const std::string& name) const { return (mRoot / name).string(); }
    const std::filesystem::path& root() const { return mRoot; }

    // Writes a file at a path relative to the folder, making the folders on the way.
    std::string write(const std::string& relative, const std::string& contents) const {
        std::filesystem::path file = mRoot / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // written out before the path is returned.
        std::ofstream(file, std::ios::binary) << contents;
        return file.string();
    }
    std::string makeFile(const std::string& name, const std::string& contents = {}) const {
        return write(name, contents);
    }
    std::string makeFolder(const std::string& name) const {
        // Makes missing parent folders too, and accepts a folder that already exists.
        std::filesystem::create_directories(mRoot / name);
        return path(name);
    }

  private:
    std::filesystem::path mRoot;
    // The root as a string, kept so that path() can return a reference.
    std::string mPath;
};

// A file that cannot be opened gives an empty vector, just as an empty file does. The stream
// buffer iterators take every byte as it is, whitespace included.
inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file's earlier contents or creates the file, but unlike ScratchFolder::write() it
// does not make missing folders.
inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}
