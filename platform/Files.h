#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

class QIODevice;
class QString;

namespace mabeluta::platform {

// Files of a game directory that other programs, other copies of the game and other accounts
// share. A name is only ever a plain file of that directory: a symbolic link in its place is
// never followed, wherever it points, and nothing is ever written through one.
//
// Files made here get the permissions 0666 less the umask, also where they replace a file of
// other permissions: in a shared directory the umask decides who may read and write them.

// Reads the start of the file `fileName` (UTF-8, no directory part) of `directory` into
// `into`: the number of bytes read, or nothing when the name is a link (never followed,
// checked by the very call that opens it) or cannot be opened. Whatever else is not a plain
// file reads short: a directory gives nothing and a pipe never makes it wait. One open, one
// read, one close: the cost of reading the file.
std::optional<size_t> ReadWithoutFollowing(const std::filesystem::path& directory,
                                           std::string_view fileName,
                                           std::span<unsigned char> into);

// The name by which Qt opens the file at `path`.
QString ToQString(const std::filesystem::path& path);

// A directory held open while its files are listed and read: every name is looked up in that
// very directory, even if its path is renamed or replaced meanwhile, and without walking the
// path again for each file.
class OpenDirectory {
 public:
  // A directory that cannot be opened lists nothing and reads nothing.
  explicit OpenDirectory(const std::filesystem::path& path);
  ~OpenDirectory();
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;

  // Calls take(name) with the UTF-8 name of each plain file that is not hidden (a name
  // beginning with '.', or the hidden or system attribute on Windows). A link is never a plain
  // file, wherever it points. The type comes from the directory entry itself; only where the
  // file system leaves it out is the entry looked at once (never through a link).
  void ForEachPlainFile(const std::function<void(std::string_view)>& take) const;

  // ReadWithoutFollowing for a file of this directory.
  std::optional<size_t> Read(std::string_view fileName, std::span<unsigned char> into) const;

 private:
#ifdef _WIN32
  std::filesystem::path path_;
#else
  void* listing_ = nullptr;  // the DIR of the directory
#endif
};

// Whether `path` names a plain file (not a link, whatever it points to).
bool IsPlainFile(const std::filesystem::path& path);
// Whether `path` names nothing at all, or a plain file.
bool IsAbsentOrPlainFile(const std::filesystem::path& path);

// Puts a file holding `bytes` in place of `path` in one step: it is written whole, and flushed
// to the disk, under a temporary hidden name beside `path`, then renamed over it. Readers see
// the old file or the new one, never a part of either; a link at `path` is replaced, never
// written through; a failure leaves the old file as it was and no temporary file behind.
bool ReplaceFile(const std::filesystem::path& path, std::span<const unsigned char> bytes);

// Puts a file holding `bytes` in place of `path` as ReplaceFile does, without the flush, and
// hands that very file, open at its start, to `read`. Copies of the program doing this at the
// same moment with the same name each read back their own bytes. False when the file could
// not be made or written; what `read` throws passes through, and nothing is left open.
bool WriteAndReadBack(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                      const std::function<void(QIODevice&)>& read);

}  // namespace mabeluta::platform
