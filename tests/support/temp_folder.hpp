#pragma once
// TempFolder: a fresh folder for a test's files (a book and the state file
// next to it), removed with everything in it when the TempFolder goes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of name inside the folder.
    std::string file(std::string_view name) const;
    // Writes bytes to name inside the folder; gives its path.
    std::string write(std::string_view name, std::span<const uint8_t> bytes) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> names() const;

  private:
    std::filesystem::path path_;
};

std::vector<uint8_t> readFileBytes(const std::string& path);

// Sets the modification time of path to the given number of seconds after
// a fixed moment, so tests can order files without waiting.
void setModificationTime(const std::string& path, int64_t seconds);

} // namespace palmleaf::test
