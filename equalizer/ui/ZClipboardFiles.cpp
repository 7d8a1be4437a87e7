#include "equalizer/ui/ZClipboardFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZFileDialog.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"

namespace {

std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

} // namespace

void ZLoadXmlFileWithin(const ZString& path, ZXmlItem& document, int64_t limit) {
    // Only a regular file is opened: a pipe or device could block the window or never end.
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(Utf8(path)), error);
    if (error || !std::filesystem::is_regular_file(status))
        ZThrow(ZFormat(ZTranslate("File \"{0}\" is not a readable file.")).Arg(path).ToString(),
               ZException::InvalidData);
    ZStdFileStream file(path, ZStdFileStream::OpenRead);
    // The bytes are counted as they are read, so a file that grows after the check is cut off
    // at the limit all the same.
    ZMemoryStream bytes;
    char buffer[16384];
    int64_t total = 0;
    for (;;) {
        const int32_t n = file.Read(buffer, int32_t(sizeof buffer));
        if (n <= 0) break;
        total += n;
        if (total > limit) ZThrow(ZTranslate("The file is too large."), ZException::InvalidData);
        bytes.Write(buffer, n);
    }
    bytes.Seek(0, ZStream::FromStart);
    // A file cut short would give the elements read up to its end: only a whole one loads.
    if (!document.LoadWholeFromStream(bytes))
        ZThrow(ZTranslate("The XML document is incomplete."), ZException::InvalidData);
}

bool ZChooseObjectFile(ZControl* owner, const ZString& name, bool save, const ZString& caption,
                       const ZString& description, const ZString& extensions, ZString& path) {
    ZFileDialog dialog(owner, name, save ? ZFileDialog::Save : ZFileDialog::Open, caption,
                       {ZFileDialog::Filter(description, extensions)});
    if (dialog.ShowModal(owner) != 1) return false;
    path = dialog.GetSelectedPath();
    return !path.IsEmpty();
}
