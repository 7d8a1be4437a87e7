#include "installer/ZSfx.h"

#include <unistd.h>

#include <cstring>

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "installer/ZLittleEndian.h"

namespace {

const char Magic[8] = {'Z', 'S', 'F', 'X', 'Z', 'S', 'F', 'X'};

} // namespace

ZString ZSfx::GetProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) ZThrow(ZTranslate("Could not retrieve system path."));
    buffer[n] = 0;
    return ZEncoding::UTF8Codec::Instance.Decode(ZBuffer::Borrowed(buffer, int32_t(n)));
}

ZSfx::ZSfx() {
    OpenPayload(GetProgramPath());
}

ZSfx::ZSfx(const ZString& path) {
    OpenPayload(path);
}

ZSfx::~ZSfx() {
    ReleaseStream();
}

void ZSfx::OpenPayload(const ZString& path) {
    ReleaseStream();
    size_ = position_ = start_ = 0;
    path_ = path;
    file_.Open(path, ZStdFileStream::OpenRead);
    const int64_t fileSize = file_.GetSize();
    if (fileSize < 16) {
        // Too short for a trailer: a file that is the magic and less than a size is a cut one.
        char head[8];
        file_.Seek(0, FromStart);
        if (ZReadFully(file_, head, 8) == 8 && std::memcmp(head, Magic, 8) == 0) ZThrowStreamReadError();
        return;
    }
    file_.Seek(-16, FromEnd);
    char magic[8];
    if (ZReadFully(file_, magic, 8) != 8 || std::memcmp(magic, Magic, 8) != 0) return;
    uint8_t size[8];
    ZReadRequired(file_, size, 8);
    const int64_t payload = ZReadInt64LE(size);
    // A size that does not fit in the file before the trailer fails as the seek to it would.
    if (payload < 0 || payload > fileSize - 16)
        ZThrow(ZTranslate("Could not perform file seek."), ZException::InvalidData);
    file_.Seek(-(payload + 16), FromEnd);
    SetWindow(&file_, false, true, file_.GetPosition(), payload);
}

ZStream* ZSfx::OpenExecutablePart() {
    auto* file = new ZStdFileStream();
    try {
        file->Open(path_, ZStdFileStream::OpenRead);
    } catch (...) {
        delete file;
        throw;
    }
    if (!IsOpen()) return file;
    return new ZSizeStream(file, true, false, 0, start_);
}
