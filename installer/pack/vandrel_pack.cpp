// vandrel_pack: writes the installer's container files.
//
//   vandrel_pack library FLAGS TEMPLATE SOURCE OUTPUT
//       A large resource library from a definition template and a source tree. FLAGS: bit 0
//       compresses the contents, bit 1 the index, bit 2 picks bzip2 instead of zlib (0, 3 and 7
//       are the usual values). In the template, every "file", "licence", "topimage" and
//       "leftimage" item with a "source" attribute (a path below SOURCE) is stored and gets
//       "filestart" and "filesize"; a "files" item with a "source" folder and no "file" or "dir"
//       items of its own is first filled from that folder (folders as "dir" items, files as
//       "file" items, both with op "create", in name order). Stored files with an execute bit
//       get "executable" = "1", and every stored item gets "sha256", the digest of its content.
//       The "source" attributes do not reach the index.
//   vandrel_pack setupdat FLAGS TEMPLATE SOURCE FOLDER
//       The same into FOLDER/setup.dat, with FOLDER/setup.dat.md5 beside it.
//   vandrel_pack payload EXECUTABLE LIBRARY OUTPUT
//       A copy of EXECUTABLE with LIBRARY appended, then "ZSFXZSFX" and the library's size.
//   vandrel_pack md5 FILE
//       FILE.md5: the MD5 of FILE as 32 upper-case hexadecimal digits and a line feed.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSystem.h"
#include "core/ZStringList.h"
#include "installer/ZBZIPStream.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZLittleEndian.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "io/ZZLibStream.h"
#include "io/sha256/ZSHA256Stream.h"

namespace {

constexpr int32_t Chunk = 1 << 20;

ZString Arg(const char* text) {
    return ZString::Copy8Bit(text);
}

std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

bool IsExecutable(const ZString& path) {
    struct stat info;
    return stat(Text(path).c_str(), &info) == 0 && (info.st_mode & 0111) != 0;
}

// Copies the whole source into target; the bytes copied.
int64_t CopyAll(ZStream& source, ZStream& target) {
    std::vector<char> buffer(Chunk);
    int64_t total = 0;
    for (;;) {
        int32_t got = source.Read(buffer.data(), Chunk);
        if (got <= 0) break;
        target.Write(buffer.data(), got);
        total += got;
    }
    return total;
}

// Writes data through the compressor the flags pick (or raw without compression).
void WriteCompressed(ZStream& target, bool compress, bool bzip2, ZStream& source) {
    if (!compress) {
        CopyAll(source, target);
        return;
    }
    if (bzip2) {
        ZBZIPStream packer(&target, true, 100);
        CopyAll(source, packer);
        packer.Finish();
        packer.Close();
    } else {
        ZZLibStream packer(&target, true, 100);
        CopyAll(source, packer);
        packer.Finish();
        packer.Close();
    }
}

bool IsStoredItem(const ZXmlItem& item) {
    for (const char* name : {"file", "licence", "topimage", "leftimage"})
        if (ZString::CompareNoCase(item.Name(), ZString(name)) == 0) return true;
    return false;
}

bool HasContentItems(const ZXmlItem& item) {
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const ZString& name = item.GetSubItemAt(i)->Name();
        if (ZString::CompareNoCase(name, "file") == 0 || ZString::CompareNoCase(name, "dir") == 0)
            return true;
    }
    return false;
}

// Fills item with "dir" and "file" items for the folder SOURCE/relative.
void FillFromFolder(ZXmlItem& item, const ZString& sourceRoot, const ZString& relative) {
    ZString folder = ZFile::ResolveRelativePath(sourceRoot, relative);
    ZStringList names;
    ZFile::GetFileList(true, true, folder, folder, false, names);
    for (const ZString& name : names) {
        ZString rel = ZFile::ResolveRelativePath(relative, name);
        ZString full = ZFile::ResolveRelativePath(sourceRoot, rel);
        if (ZFile::DirectoryExists(full)) {
            ZXmlItem* dir = item.AddSubItem("dir");
            dir->SetAttribute("name", name);
            dir->SetAttribute("op", "create");
            FillFromFolder(*dir, sourceRoot, rel);
        } else {
            ZXmlItem* file = item.AddSubItem("file");
            file->SetAttribute("name", name);
            file->SetAttribute("op", "create");
            file->SetAttribute("source", rel);
        }
    }
}

void ExpandGroups(ZXmlItem& root, const ZString& sourceRoot) {
    ZXmlItemIterator groups(&root, "files");
    while (ZXmlItem* group = groups.Next()) {
        if (!group->HasAttribute("source")) continue;
        ZString relative = group->GetAttribute();
        group->RemoveAttribute("source");
        if (!HasContentItems(*group)) FillFromFolder(*group, sourceRoot, relative);
    }
}

void WriteLibrary(uint32_t flags, const ZString& templatePath, const ZString& sourceRoot,
                  const ZString& output) {
    ZXmlItem root;
    root.LoadFromFile(templatePath);
    ExpandGroups(root, sourceRoot);
    const bool compress = flags & ZLargeResourceLibrary::ContentsCompressed;
    const bool bzip2 = flags & ZLargeResourceLibrary::Bzip2;

    ZStdFileStream out(output, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    ZXmlItemWalker walker;
    walker.Begin(&root);
    for (ZXmlItem* item = walker.Next(); item; item = walker.Next()) {
        if (!IsStoredItem(*item) || !item->HasAttribute("source")) continue;
        ZString path = ZFile::ResolveRelativePath(sourceRoot, item->GetAttribute());
        item->RemoveAttribute("source");
        ZStdFileStream in(path, ZStdFileStream::OpenRead);
        {
            ZSHA256Stream hash;
            CopyAll(in, hash);
            ZMemoryStream digest;
            hash.WriteDigest(digest);
            digest.Seek(0, ZStream::FromStart);
            item->SetAttribute("sha256", ZString::ToLower(digest.ReadAllAsHex(false)));
            in.Seek(0, ZStream::FromStart);
        }
        item->SetAttribute("filestart", out.GetPosition());
        item->SetAttribute("filesize", in.GetSize());
        if (IsExecutable(path) && ZString::CompareNoCase(item->Name(), "file") == 0)
            item->SetAttribute("executable", "1");
        WriteCompressed(out, compress, bzip2, in);
    }

    ZMemoryStream index;
    root.WriteToStream(index, false);
    ZMD5Stream md5(0);
    md5.Write(index.GetData(), int32_t(index.GetSize()));
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);

    ZMemoryStream stored;
    index.Seek(0, ZStream::FromStart);
    WriteCompressed(stored, flags & ZLargeResourceLibrary::IndexCompressed, bzip2, index);
    out.Write(stored.GetData(), int32_t(stored.GetSize()));
    out.Write(digest.GetData(), 16);
    uint8_t tail[12];
    ZWriteInt64LE(tail, stored.GetSize());
    ZWriteUInt32LE(tail + 8, flags);
    out.Write(tail, 12);
    out.Close();
}

void WriteMD5File(const ZString& path) {
    ZStdFileStream in(path, ZStdFileStream::OpenRead);
    ZMD5Stream md5(0);
    CopyAll(in, md5);
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    ZString hex = digest.ReadAllAsHex(true);
    ZStdFileStream out(path + ".md5", ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    out.WriteString(hex);
    out.Write("\n", 1);
    out.Close();
}

void WritePayload(const ZString& executable, const ZString& library, const ZString& output) {
    ZStdFileStream out(output, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    {
        ZStdFileStream in(executable, ZStdFileStream::OpenRead);
        CopyAll(in, out);
    }
    int64_t size;
    {
        ZStdFileStream in(library, ZStdFileStream::OpenRead);
        size = CopyAll(in, out);
    }
    out.Write("ZSFXZSFX", 8);
    uint8_t tail[8];
    ZWriteInt64LE(tail, size);
    out.Write(tail, 8);
    out.Close();
    if (IsExecutable(executable)) chmod(Text(output).c_str(), 0755);
}

int Usage() {
    std::fprintf(stderr, "usage: vandrel_pack library FLAGS TEMPLATE SOURCE OUTPUT\n"
                         "       vandrel_pack setupdat FLAGS TEMPLATE SOURCE FOLDER\n"
                         "       vandrel_pack payload EXECUTABLE LIBRARY OUTPUT\n"
                         "       vandrel_pack md5 FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    try {
        if ((command == "library" || command == "setupdat") && argc == 6) {
            uint32_t flags = uint32_t(std::strtoul(argv[2], nullptr, 10));
            ZString output = Arg(argv[5]);
            if (command == "setupdat") {
                ZFile::CreatePath(output);
                output = ZFile::ResolveRelativePath(output, "setup.dat");
            }
            WriteLibrary(flags, Arg(argv[3]), Arg(argv[4]), output);
            if (command == "setupdat") WriteMD5File(output);
        } else if (command == "payload" && argc == 5) {
            WritePayload(Arg(argv[2]), Arg(argv[3]), Arg(argv[4]));
        } else if (command == "md5" && argc == 3) {
            WriteMD5File(Arg(argv[2]));
        } else {
            return Usage();
        }
    } catch (const ZException& e) {
        std::fprintf(stderr, "vandrel_pack: %s\n", Text(e.GetMessage()).c_str());
        return 1;
    }
    return 0;
}
