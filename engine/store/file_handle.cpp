/*
 * Wraps POSIX file descriptors, turns their failures into plain results and replaces files through
 * a temporary sibling. A descriptor of -1 means closed throughout, so closing or abandoning twice
 * does no harm, and each way of opening first drops what was held. A replacement runs in the order
 * open(), writes through file(), commit(); the folder's descriptor stays open meanwhile, and later
 * steps name files relative to it. A non-empty temporaryName_ marks a file still to be deleted,
 * which is how abandon() knows whether to unlink. The path and identity functions read stat data
 * and keep no state.
 */
#include "store/file_handle.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palmleaf {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        // The source gives up its number, or both destructors would close the same descriptor.
        other.fd_ = -1;
    }
    return *this;
}

FileFault FileHandle::openRegularFile(const char* path) {
    close();
    // O_NONBLOCK: opening a pipe would otherwise wait for a writer. It
    // changes nothing for the regular files that are kept.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return FileFault::Missing;
        case EACCES:
        case EPERM:
            return FileFault::NoPermission;
        default:
            return FileFault::Unreadable;
        }
    }
    struct stat st {};
    // The type is asked of the descriptor, not the path, so the answer concerns the file that was
    // really opened even if the path is renamed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return folder ? FileFault::Folder : FileFault::NotAFile;
    }
    fd_ = fd;
    return FileFault::None;
}

bool FileHandle::createForWriting(const char* path) {
    close();
    fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void FileHandle::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int64_t FileHandle::size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

int64_t FileHandle::readAt(int64_t offset, void* buffer, int64_t length) const {
    if (fd_ < 0 || offset < 0 || length < 0) {
        return -1;
    }
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < length) {
        // pread may return less than asked, so the loop goes on from offset + done. Asked for 100
        // bytes at 950 of a 1000-byte file, it gets 50, then 0, and returns 50.
        ssize_t n = ::pread(fd_, out + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

bool FileHandle::writeAll(const void* buffer, int64_t length) {
    const auto* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    // write may take only part of the bytes, so the rest is offered again. A length of 0 succeeds
    // on an open handle and fails on a closed one.
    while (fd_ >= 0 && done < length) {
        ssize_t n = ::write(fd_, in + done, static_cast<size_t>(length - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += n;
    }
    return fd_ >= 0 && done == length;
}

bool FileHandle::sync() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool ReplacementFile::open(const char* path) {
    abandon();
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const std::size_t nameLength = std::strlen(name);
    // A path ending in a slash has no file name. The name and its terminator must fit name_, so
    // 255 bytes is the longest accepted.
    if (nameLength == 0 || nameLength >= nameCapacity) {
        return false;
    }
    char folder[PATH_MAX + 1] = ".";
    if (slash) {
        // For "/book" the folder is the slash itself, so one byte is kept; for "a/book" it is "a".
        // Without a slash the folder stays ".".
        const std::size_t folderLength = slash == path ? 1 : static_cast<std::size_t>(slash - path);
        if (folderLength > PATH_MAX) {
            return false;
        }
        std::memcpy(folder, path, folderLength);
        folder[folderLength] = '\0';
    }
    folder_ = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        return false;
    }
    std::memcpy(name_, name, nameLength + 1);
    removeLeftovers();
    struct stat old {};
    const bool hasOld = ::fstatat(folder_, name_, &old, 0) == 0;
    // The temporary name keeps the start of the file's name, so that a
    // leftover after a crash shows what it belonged to.
    const int kept = static_cast<int>(nameLength < 200 ? nameLength : 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(temporaryName_, nameCapacity, "%.*s.%ld-%d.tmp", kept, name_,
                      static_cast<long>(::getpid()), attempt);
        const int fd =
            ::openat(folder_, temporaryName_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // The mode given to openat is narrowed by the process's umask, while fchmod sets the
            // old file's bits as they are.
            if (hasOld) {
                (void)::fchmod(fd, old.st_mode & 07777);
            }
            file_.fd_ = fd;
            return true;
        }
        // O_EXCL refuses a name already in use with EEXIST, and the next attempt number is tried;
        // any other error would only repeat.
        if (errno != EEXIST) {
            break;
        }
    }
    // Emptied before abandon(), which would otherwise unlink a name this object never created.
    temporaryName_[0] = '\0';
    abandon();
    return false;
}

bool ReplacementFile::commit() {
    if (!file_.isOpen() || folder_ < 0) {
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    const bool flushed = file_.sync();
    file_.close();
    if (!flushed || ::renameat(folder_, temporaryName_, folder_, name_) != 0) {
        abandon();
        return false;
    }
    temporaryName_[0] = '\0';
    (void)::fsync(folder_); // the new name survives a crash too
    abandon();
    return true;
}

void ReplacementFile::removeLeftovers() {
    // closedir also closes the descriptor it lists, so it gets a duplicate and folder_ stays
    // usable.
    const int listing = ::dup(folder_);
    DIR* folder = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!folder) {
        if (listing >= 0) {
            ::close(listing);
        }
        return;
    }
    const std::size_t nameLength = std::strlen(name_);
    const std::size_t kept = nameLength < 200 ? nameLength : 200;
    while (const dirent* entry = ::readdir(folder)) {
        // NAME.PID-ATTEMPT.tmp, of a writer that no longer runs.
        const char* leftover = entry->d_name;
        // For "book.dat", kept is 8 and "book.dat.412-0.tmp" passes: a dot, process 412, a dash,
        // attempt 0 and the ending.
        if (std::strncmp(leftover, name_, kept) != 0 || leftover[kept] != '.') {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(leftover + kept + 1, &end, 10);
        if (end == leftover + kept + 1 || *end != '-' || pid <= 0) {
            continue;
        }
        char* attemptEnd = nullptr;
        (void)std::strtol(end + 1, &attemptEnd, 10);
        if (attemptEnd == end + 1 || std::strcmp(attemptEnd, ".tmp") != 0) {
            continue;
        }
        // Signal 0 sends nothing and only asks whether the process exists. Failing with EPERM
        // means it does, so only ESRCH allows the delete.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            (void)::unlinkat(folder_, leftover, 0);
        }
    }
    ::closedir(folder);
}

void ReplacementFile::abandon() {
    file_.close();
    if (folder_ >= 0) {
        if (temporaryName_[0] != '\0') {
            (void)::unlinkat(folder_, temporaryName_, 0);
        }
        ::close(folder_);
        folder_ = -1;
    }
    temporaryName_[0] = '\0';
}

bool fileModificationTime(const char* path, int64_t& nanoseconds) {
    struct stat st {};
    if (::stat(path, &st) != 0) {
        return false;
    }
    nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

PathKind pathKind(const char* path) {
    struct stat st {};
    // Any stat failure counts as Missing, a link to nothing included.
    if (::stat(path, &st) != 0) {
        return PathKind::Missing;
    }
    if (S_ISREG(st.st_mode)) {
        return PathKind::RegularFile;
    }
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Special;
}

namespace {
// Shared by both fileIdentity overloads, so that an identity taken from a handle compares equal to
// one taken from its path.
FileIdentity identityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}
} // namespace

bool fileIdentity(const FileHandle& file, FileIdentity& identity) {
    struct stat st {};
    if (file.fd_ < 0 || ::fstat(file.fd_, &st) != 0) {
        return false;
    }
    identity = identityOf(st);
    return true;
}

bool fileIdentity(const char* path, FileIdentity& identity) {
    struct stat st {};
    if (::stat(path, &st) != 0) {
        return false;
    }
    identity = identityOf(st);
    return true;
}

bool renameFile(const char* from, const char* to) {
    return ::rename(from, to) == 0;
}

} // namespace palmleaf
