#pragma once
// The engine's one file-access unit: a read-only or write handle on a file,
// closed when it goes out of scope. Reads are positioned (pread), so two
// handles on the same book never disturb each other's position.

#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf {

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens path for reading; false when it cannot be opened or is not a
    // regular file.
    [[nodiscard]] bool openForReading(const char* path);
    // Creates (or truncates) path for writing with permissions 0644.
    [[nodiscard]] bool createForWriting(const char* path);
    // Creates a new, empty file for writing in the folder of path, named
    // after it with a unique suffix, and puts its name in tempPath (which
    // needs room for path and temporarySuffixRoom more bytes). The file
    // takes the permissions of the file at path when that exists. For
    // replacing a file at once: write here, then replaceFile.
    [[nodiscard]] bool createTemporaryNextTo(const char* path, std::span<char> tempPath);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Size of the open file in bytes; -1 on failure.
    int64_t size() const;
    // Reads up to length bytes at offset; returns the number read (0 at or
    // past the end), -1 on error.
    int64_t readAt(int64_t offset, void* buffer, int64_t length) const;
    // Writes all of the bytes; false when any could not be written.
    [[nodiscard]] bool writeAll(const void* buffer, int64_t length);
    // Flushes written data to the disk.
    [[nodiscard]] bool sync();

private:
    int fd_ = -1;
};

inline constexpr std::size_t temporarySuffixRoom = 32;

// Renames from over to in one step (both in the same folder), then flushes
// the folder so that the new name survives a crash.
[[nodiscard]] bool replaceFile(const char* from, const char* to);
bool removeFile(const char* path);

// Modification time of path in nanoseconds; false when it does not exist.
bool fileModificationTime(const char* path, int64_t& nanoseconds);
bool fileExists(const char* path);

} // namespace palmleaf
