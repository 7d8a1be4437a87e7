/*
 * Runs a file stream on one stdio handle that serves both reading and writing. Open picks the
 * mode; when it creates a file it opens a temporary neighbour and records the pair in temporary_
 * and target_. Write, Flush and Truncate set failed_ when bytes cannot be put down, and Close or
 * the destructor passes that verdict to Finalize, which renames or drops the temporary file. A
 * non-empty temporary_ is what marks a replacement as pending. last_ remembers the latest kind of
 * transfer, so that the Prepare methods can separate reads from writes.
 */
#include "io/ZStdFileStream.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

namespace {

std::string SystemPath(const ZString& path) {
    ZBuffer bytes = path.ToUTF8OrBytes(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Creates a new file beside target, with the permissions a plain create would give.
// Returns the descriptor (or -1) and the name it got.
int CreateTemporaryBeside(const std::string& target, std::string& name) {
    // For "/data/a.txt" the folder is "/data/" and the base "a.txt", giving names such as
    // "/data/.a.txt.k3x9q0ab.tmp". Staying in the target's folder matters because rename cannot
    // cross file systems.
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i)
            suffix += kLetters[random() % (sizeof(kLetters) - 1)];
        name = folder + "." + base + "." + suffix + ".tmp";
        // O_EXCL makes a name that is already taken fail with EEXIST, and only then is another
        // suffix tried. Other errors would recur with a new name, so they return at once.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A rename is an entry in the folder, so the folder itself must be synced for it to survive a
// power loss. This is best effort: a folder that cannot be opened is skipped. "a.txt" syncs "."
// and "/a.txt" syncs "/".
void SyncFolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ZStdFileStream::ZStdFileStream() = default;

ZStdFileStream::ZStdFileStream(const ZString& path, uint8_t flags) {
    Open(path, flags);
}

ZStdFileStream::~ZStdFileStream() {
    // Comparing with the count stored at opening lets a stream that was both created and destroyed
    // during one unwinding still commit (1 <= 1), while one opened before the exception is dropped
    // (1 > 0).
    if (!temporary_.empty()) Finalize(!failed_ && std::uncaught_exceptions() <= unwinding_);
    if (read_) std::fclose(read_);
    if (write_ && write_ != read_) std::fclose(write_);
    read_ = write_ = nullptr;
}

void ZStdFileStream::RequireOpen() const {
    if (!read_ && !write_) ZThrow(ZTranslate("File stream is not initialized."), ZException::NotInitialized);
}

void ZStdFileStream::ThrowWriteError() {
    ZThrow(ZFormat(ZTranslate("Error writing to file \"{0}\". Probably disk full.")).Arg(path_).ToString(),
           ZException::InvalidData);
}

void ZStdFileStream::Open(const ZString& path, uint8_t flags) {
    // A replacement abandoned after a failed write has been reported by that write.
    if (!temporary_.empty() && failed_) Finalize(false);
    // Runs before path_ changes, so an error from closing names the old file and leaves the stored
    // path alone.
    Close();
    if (!path.IsEmpty()) path_ = path;
    FILE* file = nullptr;
    if (!path_.IsEmpty()) {
        std::string name = SystemPath(path_);
        if ((flags & OpenWrite) && (flags & OpenCreate)) {
            struct stat info;
            // Renaming over a folder would fail only at closing, after all content was written;
            // this test makes Open fail instead.
            bool folder = ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            std::string temporary;
            int fd = folder ? -1 : CreateTemporaryBeside(name, temporary);
            if (fd >= 0) {
                file = ::fdopen(fd, "w+b");
                if (file) {
                    temporary_ = temporary;
                    target_ = name;
                    failed_ = false;
                    unwinding_ = std::uncaught_exceptions();
                } else {
                    ::close(fd);
                    ::unlink(temporary.c_str());
                }
            }
        } else if (flags & OpenWrite) {
            file = std::fopen(name.c_str(), "r+be");
        } else if (flags & OpenRead) {
            file = std::fopen(name.c_str(), "rbe");
        }
        // A folder opens for reading here, but it is no file.
        struct stat info;
        if (file && ::fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::fclose(file);
            file = nullptr;
        }
    }
    if (!file) {
        const char* pattern =
            (flags & OpenCreate) ? "File \"{0}\" could not be created. Make sure there is no write-protected "
                                   "file already existing."
                                 : "File \"{0}\" could not be open. Make sure it exists.";
        ZThrow(ZFormat(ZTranslate(pattern)).Arg(path_).ToString(), ZException::CannotOpen);
    }
    // Both fields hold the same handle whatever the flags, which is why closing compares them
    // before a second fclose.
    read_ = write_ = file;
    last_ = LastOp::None;
    try {
        sizeAtOpen_ = GetSize();
    } catch (const ZException&) {
        sizeAtOpen_ = 0; // not seekable (a pipe or a device): it still reads
    }
}

bool ZStdFileStream::Finalize(bool commit) {
    std::string temporary;
    // Emptying temporary_ first ends the pending state whatever follows, so a later Close or the
    // destructor cannot finalize the same replacement twice.
    temporary.swap(temporary_);
    FILE* file = write_;
    bool ok = commit;
    // The error flag also tells of a buffer flush that failed inside a seek or a size
    // measurement: the caller may have caught that error, but the file is incomplete.
    if (ok && file) ok = !std::ferror(file) && std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    if (file) {
        if (std::fclose(file) != 0) ok = false;
        if (read_ == file) read_ = nullptr;
        write_ = nullptr;
    }
    // Reached with ok set only after flush, sync and close succeeded. Renaming earlier could leave
    // the target's name on incomplete content after a crash.
    if (ok && std::rename(temporary.c_str(), target_.c_str()) == 0) {
        SyncFolderOf(target_);
        return true;
    }
    int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    // Dropping on request counts as success; only a commit that was asked for and failed gives
    // false.
    return !commit;
}

void ZStdFileStream::Close() {
    // A replacement whose write failed is not committed, and closing says so rather than
    // pretending the file was saved.
    bool abandoned = !temporary_.empty() && failed_;
    if (!temporary_.empty() && !Finalize(!failed_)) ThrowWriteError();
    if (read_) std::fclose(read_);
    if (write_ && write_ != read_) std::fclose(write_);
    read_ = write_ = nullptr;
    // Thrown last, when the handles are closed and temporary_ is empty, so closing again does not
    // report the failure twice.
    if (abandoned) ThrowWriteError();
}

void ZStdFileStream::PrepareRead() {
    if (last_ == LastOp::Write && read_ == write_) std::fflush(write_);
    last_ = LastOp::Read;
}

void ZStdFileStream::PrepareWrite() {
    // C requires a positioning call between input and output on one handle. Moving by 0 from the
    // current place satisfies it without changing the position.
    if (last_ == LastOp::Read && read_ == write_) ::fseeko(write_, 0, SEEK_CUR);
    last_ = LastOp::Write;
}

void ZStdFileStream::Write(const void* data, int32_t count) {
    RequireOpen();
    if (count <= 0) return;
    if (!write_) ThrowWriteError();
    PrepareWrite();
    const char* bytes = static_cast<const char*>(data);
    size_t left = size_t(count);
    while (left > 0) {
        // The error flag stays set once raised, so after a failed flush even a write whose own
        // bytes fit in the buffer is refused.
        size_t written = std::fwrite(bytes, 1, left, write_);
        // The buffered file may take bytes it then fails to put down: its error flag tells.
        if (written == 0 || std::ferror(write_)) {
            failed_ = true;
            ThrowWriteError();
        }
        bytes += written;
        left -= written;
    }
}

int32_t ZStdFileStream::Read(void* buffer, int32_t count) {
    RequireOpen();
    if (count <= 0 || !read_) return 0;
    PrepareRead();
    size_t got = std::fread(buffer, 1, size_t(count), read_);
    // A short count is a normal result at the end of the file; only a short count with the error
    // flag set and no end reached throws.
    if (got == size_t(count) || std::feof(read_) || !std::ferror(read_)) return int32_t(got);
    ZThrow(ZFormat(ZTranslate("Error reading from file \"{0}\".")).Arg(path_).ToString(),
           ZException::InvalidData);
}

void ZStdFileStream::Seek(int64_t offset, int32_t origin) {
    RequireOpen();
    FILE* file = read_ ? read_ : write_;
    last_ = LastOp::None; // a seek also separates reading from writing
    if (::fseeko(file, off_t(offset), origin) != 0)
        ZThrow(ZTranslate("Could not perform file seek."), ZException::InvalidData);
}

int64_t ZStdFileStream::GetPosition() {
    RequireOpen();
    return int64_t(::ftello(read_ ? read_ : write_));
}

void ZStdFileStream::Flush() {
    RequireOpen();
    if (write_ && std::fflush(write_) != 0) {
        failed_ = true;
        ThrowWriteError();
    }
}

bool ZStdFileStream::IsEndOfStream() {
    RequireOpen();
    // sizeAtOpen_ does not follow later writes, so a new replacement, measured as 0, is at its end
    // from the start. On a pipe the position is -1, below the stored 0, so the end shows only as a
    // short Read.
    return GetPosition() >= sizeAtOpen_;
}

void ZStdFileStream::Truncate() {
    RequireOpen();
    if (!write_) return;
    // ftruncate works on the descriptor and knows nothing of buffered bytes, which could otherwise
    // be written after the cut. With 100 bytes written and the position moved back to 40, 40
    // remain.
    if (std::fflush(write_) != 0) {
        failed_ = true;
        ThrowWriteError();
    }
    off_t position = ::ftello(write_);
    if (position >= 0) {
        int result = ::ftruncate(fileno(write_), position); // as the runtime's change-size call: not checked
        (void)result;
    }
}

int64_t ZStdFileStream::GetSize() {
    RequireOpen();
    FILE* file = read_ ? read_ : write_;
    // The size is found by seeking to the end and back, so the old position has to be known first;
    // a handle that cannot tell it throws here.
    off_t position = ::ftello(file);
    if (position < 0 || ::fseeko(file, 0, SEEK_END) != 0)
        ZThrow(ZTranslate("Could not perform file seek."), ZException::InvalidData);
    off_t size = ::ftello(file);
    if (::fseeko(file, position, SEEK_SET) != 0)
        ZThrow(ZTranslate("Could not perform file seek."), ZException::InvalidData);
    last_ = LastOp::None;
    return int64_t(size);
}
