#include "platform/Files.h"

#include <QFile>
#include <QString>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QLockFile>
#include <QSaveFile>
#include <fstream>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#endif

namespace mabeluta::platform {

namespace fs = std::filesystem;

QString ToQString(const fs::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

bool IsAbsentOrPlainFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return !fs::exists(status) || fs::is_regular_file(status);
}

#ifndef _WIN32

namespace {

// A new file of our own beside a target name, under a hidden name no one else uses: made with
// O_EXCL and O_NOFOLLOW, so it is always a fresh file and never something planted there.
class FileBeside {
 public:
  explicit FileBeside(const fs::path& target) : target_(target) {
    static std::atomic<unsigned> counter{0};
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      // Unique on this machine by process and counter; the clock keeps copies on other
      // machines sharing the directory apart, and O_EXCL settles any clash that is left.
      const std::string suffix = std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                                 std::to_string(clock % 1000000007ULL);
      temporary_ = target.parent_path() / ("." + target.filename().native() + "." + suffix);
      fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (!placed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  }

  int fd() const { return fd_; }

  bool write(std::span<const unsigned char> bytes) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // A network folder may report a failed write only here. A file system that cannot flush
  // at all has nothing more to report.
  bool flush() {
    int result = 0;
    do result = ::fsync(fd_);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
  }

  // Closes the file (a failed close is a failed write) and renames it over the target.
  bool closeAndPlace() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return false;
    return place();
  }

  // Renames the file over the target: a link there is replaced itself, never its target.
  bool place() {
    placed_ = ::rename(temporary_.c_str(), target_.c_str()) == 0;
    return placed_;
  }

  // As place(), without the write to the disk that ext4 starts for a file renamed over another
  // (about a tenth of a millisecond a time): the two names are exchanged in one step, and the
  // old file, now under the hidden name, is unlinked. A directory under the target name goes
  // back and the call fails, as the rename would. Where nothing is there yet, or the file system
  // cannot exchange names, it is the plain rename.
  bool placeWithoutFlush() {
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
        0) {
      if (::unlink(temporary_.c_str()) == 0 || errno == ENOENT) {
        placed_ = true;
        return true;
      }
      ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
      return false;
    }
#endif
    return place();
  }

 private:
  fs::path target_;
  fs::path temporary_;
  int fd_ = -1;
  bool placed_ = false;
};

// Opens `name` relative to `at` for reading without following a link (O_NOFOLLOW refuses it
// in the same call that opens the file; O_NONBLOCK keeps a pipe from waiting for a writer;
// O_NOCTTY keeps a terminal from becoming ours) and reads from its start.
std::optional<size_t> readAt(int at, const char* name, std::span<unsigned char> into) {
  const int fd = ::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::read(fd, into.data() + done, into.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end, or a directory, or a pipe with nothing in it
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done;
}

}  // namespace

std::optional<size_t> ReadWithoutFollowing(const fs::path& directory, std::string_view fileName,
                                           std::span<unsigned char> into) {
  std::string path;
  path.reserve(directory.native().size() + 1 + fileName.size());
  path.append(directory.native()).append(1, '/').append(fileName);
  return readAt(AT_FDCWD, path.c_str(), into);
}

OpenDirectory::OpenDirectory(const fs::path& path) : listing_(::opendir(path.c_str())) {}

OpenDirectory::~OpenDirectory() {
  if (listing_ != nullptr) ::closedir(static_cast<DIR*>(listing_));
}

void OpenDirectory::ForEachPlainFile(const std::function<void(std::string_view)>& take) const {
  if (listing_ == nullptr) return;
  DIR* listing = static_cast<DIR*>(listing_);
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name.front() == '.') continue;
    bool plain = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      plain = ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISREG(info.st_mode);
    }
    if (plain) take(name);
  }
}

std::optional<size_t> OpenDirectory::Read(std::string_view fileName,
                                          std::span<unsigned char> into) const {
  if (listing_ == nullptr) return std::nullopt;
  return readAt(::dirfd(static_cast<DIR*>(listing_)), std::string(fileName).c_str(), into);
}

bool ReplaceFile(const fs::path& path, std::span<const unsigned char> bytes) {
  FileBeside file(path);
  return file.write(bytes) && file.flush() && file.closeAndPlace();
}

bool WriteAndReadBack(const fs::path& path, std::span<const unsigned char> bytes,
                      const std::function<void(QIODevice&)>& read) {
  FileBeside file(path);
  if (!file.write(bytes) || !file.placeWithoutFlush()) return false;
  // Read through our own descriptor: another copy of the program may already have put its
  // file in place of ours under the name.
  QFile device;
  if (!device.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ||
      !device.seek(0)) {
    return false;
  }
  read(device);
  return true;
}

#else  // _WIN32

// Links on Windows need a privilege that players do not have; a link found in the directory
// is still neither read nor written through.

namespace {

fs::path pathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The file name of a directory entry as UTF-8 bytes; empty when it has no UTF-8 form.
std::string utf8FileName(const fs::path& path) {
  try {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

OpenDirectory::OpenDirectory(const fs::path& path) : path_(path) {}

OpenDirectory::~OpenDirectory() = default;

void OpenDirectory::ForEachPlainFile(const std::function<void(std::string_view)>& take) const {
  std::error_code error;
  fs::directory_iterator it(path_, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = utf8FileName(it->path());
    if (name.empty()) continue;
    const DWORD attributes = GetFileAttributesW(it->path().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
      continue;
    }
    std::error_code typeError;
    if (it->is_symlink(typeError) || !it->is_regular_file(typeError)) continue;
    take(name);
  }
}

std::optional<size_t> OpenDirectory::Read(std::string_view fileName,
                                          std::span<unsigned char> into) const {
  return ReadWithoutFollowing(path_, fileName, into);
}

std::optional<size_t> ReadWithoutFollowing(const fs::path& directory, std::string_view fileName,
                                           std::span<unsigned char> into) {
  const fs::path path = directory / pathFromUtf8(fileName);
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
  return static_cast<size_t>(in.gcount());
}

bool ReplaceFile(const fs::path& path, std::span<const unsigned char> bytes) {
  // QSaveFile would write through a link: the link goes first.
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) fs::remove(path, error);
  // Unbuffered: QSaveFile only notices errors of writes made before commit().
  QSaveFile file(ToQString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size ||
      file.error() != QFileDevice::NoError) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool WriteAndReadBack(const fs::path& path, std::span<const unsigned char> bytes,
                      const std::function<void(QIODevice&)>& read) {
  // A file that is open cannot be renamed over here: a lock beside it keeps two copies of
  // the program from writing the name between each other's write and read.
  QLockFile lock(ToQString(path) + ".lock");
  if (!lock.lock()) return false;
  if (!ReplaceFile(path, bytes)) return false;
  QFile device(ToQString(path));
  if (!device.open(QIODevice::ReadOnly)) return false;
  read(device);
  return true;
}

#endif

}  // namespace mabeluta::platform
