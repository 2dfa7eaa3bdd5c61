#pragma once
// The engine's one file-access unit: a read-only or write handle on a file,
// closed when it goes out of scope. Reads are positioned (pread), so two
// handles on the same book never disturb each other's position.

#include <cstdint>
#include <string_view>

namespace palmleaf {

// Why a file could not be opened for reading.
enum class FileFault { None, Missing, Folder, NotAFile, NoPermission, Unreadable };

// Which file a handle or a path is, and in which version: its device and
// inode (which the file system may give again to a new file) with its size
// and change time, to tell later whether a path still names the very file
// that was read.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t changeTime = 0; // nanoseconds
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class FileHandle {
  public:
    FileHandle() = default;
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens path for reading; false when it cannot be opened or is not a
    // regular file. Never waits: a pipe without a writer is refused at once.
    [[nodiscard]] bool openForReading(const char* path) {
        return openRegularFile(path) == FileFault::None;
    }
    // openForReading, telling why it failed.
    [[nodiscard]] FileFault openRegularFile(const char* path);
    // Creates (or truncates) path for writing with permissions 0644.
    [[nodiscard]] bool createForWriting(const char* path);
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
    friend class ReplacementFile;
    friend bool fileIdentity(const FileHandle& file, FileIdentity& identity);
    int fd_ = -1;
};

// A new version of a file, written under a temporary name in the same
// folder and put in the file's place in one step by commit(). Until then
// the old file stays as it was; a version that is not committed (a failed
// write, an early return) is removed again. The folder is held open, so
// only the file name, not the whole path, must fit the temporary name.
// Opening also removes the temporary versions of the file that a killed
// writer left behind.
class ReplacementFile {
  public:
    ReplacementFile() = default;
    ~ReplacementFile() { abandon(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file for path, with the permissions of the file
    // at path when there is one. False when the folder cannot be opened or
    // written to.
    [[nodiscard]] bool open(const char* path);
    FileHandle& file() { return file_; }
    // Flushes the new version, renames it over the file and flushes the
    // folder. False (and the new version removed) when any step fails.
    [[nodiscard]] bool commit();
    // Closes and removes the new version; the old file stays.
    void abandon();

  private:
    // Removes the temporary versions of this file that writers left when
    // they were killed mid-write (their process no longer runs).
    void removeLeftovers();

    static constexpr std::size_t nameCapacity = 256;
    FileHandle file_;
    int folder_ = -1;
    char name_[nameCapacity] = {};
    char temporaryName_[nameCapacity] = {};
};

// Modification time of path in nanoseconds; false when it does not exist.
bool fileModificationTime(const char* path, int64_t& nanoseconds);

// What a path names, looked at without opening it (links followed).
enum class PathKind { Missing, RegularFile, Folder, Special };
PathKind pathKind(const char* path);

// False when the path or handle names no file.
bool fileIdentity(const FileHandle& file, FileIdentity& identity);
bool fileIdentity(const char* path, FileIdentity& identity);

// Renames from to to in one step, replacing what to named; false when it
// could not be done (nothing changed then).
[[nodiscard]] bool renameFile(const char* from, const char* to);

} // namespace palmleaf
