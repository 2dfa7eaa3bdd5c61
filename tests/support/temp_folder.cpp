/*
 * Gives tests a private folder on disk plus helpers to fill it, list it, read files back and date
 * them. The constructor creates the folder and the destructor deletes it, so paths from file() and
 * write() are useful only while the object lives.
 */
#include "support/temp_folder.hpp"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace palmleaf::test {

TempFolder::TempFolder() {
    // The process id separates test programs running at once, the counter separates folders within
    // one program.
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("palmleaf-folder-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A process id can come round again, so leftovers under the same name go first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string TempFolder::file(std::string_view name) const {
    return (path_ / std::string(name)).string();
}

std::string TempFolder::write(std::string_view name, std::span<const uint8_t> bytes) const {
    const std::string target = file(name);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return target;
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void setModificationTime(const std::string& path, int64_t seconds) {
    constexpr int64_t base = 1'600'000'000;
    // Access and modification time both get the value; negative seconds give a time before the
    // base.
    timespec times[2] = {{static_cast<time_t>(base + seconds), 0},
                         {static_cast<time_t>(base + seconds), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace palmleaf::test
