#include "store/file_handle.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palmleaf {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileHandle::openForReading(const char* path) {
    close();
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool FileHandle::createForWriting(const char* path) {
    close();
    fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

bool FileHandle::createTemporaryNextTo(const char* path, std::span<char> tempPath) {
    close();
    std::size_t length = std::strlen(path);
    if (tempPath.size() < length + temporarySuffixRoom) {
        return false;
    }
    struct stat old {};
    mode_t mode = ::stat(path, &old) == 0 ? (old.st_mode & 07777) : 0644;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(tempPath.data(), tempPath.size(), "%s.%ld-%ld.tmp", path,
                      static_cast<long>(::getpid()), static_cast<long>(now.tv_nsec) + attempt);
        int fd = ::open(tempPath.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (mode != 0644) {
                (void)::fchmod(fd, mode);
            }
            fd_ = fd;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    tempPath[0] = '\0';
    return false;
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

bool FileHandle::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool replaceFile(const char* from, const char* to) {
    if (::rename(from, to) != 0) {
        return false;
    }
    // The folder holds the new name: flush it too (best effort; some file
    // systems cannot).
    const char* slash = std::strrchr(to, '/');
    int folder = -1;
    if (!slash) {
        folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (slash == to) {
        folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        std::size_t length = static_cast<std::size_t>(slash - to);
        char folderName[PATH_MAX + 1];
        if (length < sizeof folderName) {
            std::memcpy(folderName, to, length);
            folderName[length] = '\0';
            folder = ::open(folderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    }
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool removeFile(const char* path) { return ::unlink(path) == 0; }

bool fileModificationTime(const char* path, int64_t& nanoseconds) {
    struct stat st {};
    if (::stat(path, &st) != 0) {
        return false;
    }
    nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool fileExists(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0;
}

} // namespace palmleaf
