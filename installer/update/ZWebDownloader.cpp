/*
 * Downloads a program in parts from one of several mirrors, joins the parts into files and offers
 * to start the setup program among them. Run picks the target folder and Download does the rest:
 * it reads the mirror list, gets an index whose signature holds, fetches the parts, compares each
 * joined file with its digests and checks the setup program again before starting it. The index in
 * memory doubles as the progress record, and it is saved to "downloader.dat" after each part so
 * that a later run can go on from there. That file is not signed, so the signed index is kept
 * separately for the last check.
 */
#include "installer/update/ZUpdateRoads.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/ZClock.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFileSize.h"
#include "core/ZFormat.h"
#include "core/ZRandomState.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/ZProgressWindow.h"
#include "installer/ZSfx.h"
#include "installer/system/ZCodeSignature.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZHTTPStream.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "io/sha256/ZSHA256Stream.h"

namespace {

namespace fs = std::filesystem;

// Takes the size from the buffer along with the pointer, so no terminating zero is needed.
std::string Utf8(const ZString& text) {
    const ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// Two upper-case digits per byte, high half first: 0x3F gives "3F". The callers compare the result
// without regard to case, so an index may use either form.
ZString Hex(const uint8_t* bytes, int32_t count) {
    static const char* const Digits = "0123456789ABCDEF";
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return ZString::Copy8Bit(text.c_str());
}

// The size is narrowed to int32_t, so the input has to stay below 2 GiB. The 16 digest bytes come
// back as 32 characters.
ZString Md5(const std::string& bytes) {
    ZMD5Stream md5(0);
    md5.Write(bytes.data(), int32_t(bytes.size()));
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    return Hex(digest.GetData(), 16);
}

// The MD5 and the SHA-256 of a file, read in blocks; false when it cannot be read whole.
bool FileDigests(const fs::path& path, ZString& md5Hex, ZString& sha256Hex) {
    // Both digests are built in one pass over the file. The two result strings are assigned only
    // at the end, so they keep their old values when false is returned.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    ZMD5Stream md5(0);
    ZSHA256Stream sha256;
    std::vector<char> block(size_t(1) << 20);
    for (;;) {
        in.read(block.data(), std::streamsize(block.size()));
        // The last read usually asks for more than is left and sets the fail state, yet its bytes
        // count. A file of 2.5 MiB gives blocks of 1, 1 and 0.5 MiB, which is why the block is
        // hashed before the stream is tested.
        const std::streamsize got = in.gcount();
        if (got > 0) {
            md5.Write(block.data(), int32_t(got));
            sha256.Write(block.data(), int32_t(got));
        }
        if (!in) break;
    }
    // Reaching the end also stops the loop, so only bad() tells a real read error from a normal
    // end.
    if (in.bad()) return false;
    md5.Finish();
    ZMemoryStream md5Digest, shaDigest;
    md5.WriteDigest(md5Digest);
    sha256.WriteDigest(shaDigest);
    md5Hex = Hex(md5Digest.GetData(), 16);
    sha256Hex = Hex(shaDigest.GetData(), 32);
    return true;
}

// One mirror: "http://host[:port]/path/ID/".
struct Mirror {
    ZString host;
    uint16_t port = 80;
    ZString path;
};

// Builds host, port and path from the text of a mirror entry. "host:8080/files" with the ID "X1"
// becomes "host:8080/files/X1/", which splits into "host", 8080 and "/files/X1/". A missing slash
// at the end is added first, so both spellings give the same path.
Mirror ParseBase(ZString base, const ZString& id) {
    if (base.IsEmpty() || base.GetChar(base.GetLength() - 1) != u'/') base += u'/';
    base += id;
    base += u'/';
    Mirror mirror;
    ZString rest = base;
    const int32_t scheme = rest.Find(ZString("://"));
    // The scheme is cut off without being looked at, so the port stays 80 unless the text names
    // one.
    if (scheme >= 0) rest = rest.Mid(scheme + 3);
    const int32_t slash = rest.Find(u'/');
    ZString host = slash < 0 ? rest : rest.Mid(0, slash);
    mirror.path = slash < 0 ? ZString("/") : rest.Mid(slash);
    // Searched in the host part alone, after the path is split off, so a colon in the path is not
    // taken for a port.
    const int32_t colon = host.ReverseFind(u':');
    if (colon >= 0) {
        mirror.port = uint16_t(ZString::ToInt64(host.Mid(colon + 1), 10));
        host = host.Mid(0, colon);
    }
    mirror.host = host;
    return mirror;
}

// The whole body of one GET, or an exception.
std::string Fetch(const Mirror& mirror, const ZString& name, int32_t redirects, int64_t cap) {
    ZHTTPStream http;
    // The limit is set before the request goes out, so it is in force for the whole body.
    http.SetMaxBodySize(cap);
    http.Get(mirror.host, mirror.path + name, ZHTTPStream::FieldList(), mirror.port);
    if (!http.SendRequest(redirects)) ZThrow(ZString("Could not download a file from the download server."));
    const int64_t total = http.GetContentLength();
    std::string body;
    char block[16384];
    for (;;) {
        const int32_t n = http.Read(block, int32_t(sizeof(block)));
        // Zero and negative results both end the loop. Whether the body is complete is decided by
        // the length check below it.
        if (n <= 0) break;
        body.append(block, size_t(n));
    }
    // A connection that ends early would otherwise pass as a short file. Without a positive
    // announced length there is nothing to compare, and the body is returned as it came.
    if (total > 0 && int64_t(body.size()) < total)
        ZThrow(ZString("Could not download a file from the download server."));
    return body;
}

// A path of the index below the download folder; anything that could leave it is refused.
fs::path Below(const fs::path& folder, const ZString& name) {
    const std::string text = Utf8(name);
    // A leading slash matters because the path operator below drops the folder when its right side
    // is absolute. Backslashes and a drive-like second character, as in "c:x", are refused on
    // every platform.
    bool bad = text.empty() || text[0] == '/' || text.find('\\') != std::string::npos ||
               (text.size() > 1 && text[1] == ':');
    // Whole path parts are compared, so "a..b" is accepted while "a/../b" is refused, even though
    // the latter would stay inside the folder.
    for (const auto& part : fs::path(text))
        if (part == "..") bad = true;
    if (bad)
        ZThrow(ZFormat(ZTranslate(ZString("Invalid file name in the download index: {0}.")))
                   .Arg(name)
                   .ToString());
    return folder / text;
}

// Writes the whole index each time, progress attributes included, which makes the file both the
// resume state and a copy of the part list.
void SaveState(ZXmlItem& index, const fs::path& file) {
    index.SaveCompressedToFile(ZString::Copy8Bit(file.string().c_str()), ZString("utf-8"));
}

// A missing attribute counts as 0, so an index fresh from a mirror reads as nothing downloaded
// yet.
int64_t Number(ZXmlItem& item, const char* name) {
    return ZString::ToInt64(item.GetAttribute(ZString(name), ZString("0")), 10);
}

// The signed index as the mirrors give it, kept beside the resume state: the resume state is
// the downloader's own notes and proves nothing, the signature does.
const char* const SignedIndexName = "index.signed";
const char* const SignatureName = "index.signed.sig";

// The signature is checked over the raw bytes before any of them are parsed, and the index is left
// untouched when it does not hold. An exception from parsing goes to the caller; both callers
// catch ZException.
bool LoadVerifiedIndex(const std::string& bytes, const std::string& signature, ZXmlItem& index) {
    if (!ZCodeSignature::Verify(bytes.data(), int64_t(bytes.size()), signature.data(),
                                int64_t(signature.size())))
        return false;
    ZMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    // Writing left the position at the end, so it goes back to the start before the parser reads.
    stream.Seek(0, 0);
    index.LoadFromCompressedStream(stream);
    return true;
}

// A file that cannot be opened gives an empty string and no exception. Reading stops after the
// first chunk that takes the size past MaxIndexSize, so a huge file is not loaded whole.
std::string ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char chunk[65536];
    while (in && int64_t(bytes.size()) <= ZUpdateServer::MaxIndexSize) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, size_t(in.gcount()));
    }
    return bytes;
}

// Fetches the index and its signature from the first mirror that gives a verified pair, and
// keeps both in the folder.
void FetchSignedIndex(const std::vector<Mirror>& mirrors, const fs::path& folder, ZXmlItem& index) {
    bool answered = false;
    for (const Mirror& mirror : mirrors) {
        try {
            const std::string bytes = Fetch(mirror, ZString("INDEX.ZIP"), 10, ZUpdateServer::MaxIndexSize);
            // Set between the two fetches: once the index itself has arrived, a missing or wrong
            // signature is reported as a failed verification, not as a connection problem.
            answered = true;
            const std::string signature =
                Fetch(mirror, ZString("INDEX.ZIP.sig"), 10, ZUpdateServer::MaxIndexSize);
            // A pair that does not verify is treated like an unreachable mirror, and the next one
            // is tried.
            if (!LoadVerifiedIndex(bytes, signature, index)) continue;
            // The exact bytes are stored, not the parsed index, because the signature covers them.
            // Each temporary stream is closed at the end of its statement.
            std::ofstream(folder / SignedIndexName, std::ios::binary | std::ios::trunc) << bytes;
            std::ofstream(folder / SignatureName, std::ios::binary | std::ios::trunc) << signature;
            return;
        } catch (const ZException&) {
        }
    }
    ZThrow(ZTranslate(ZString(answered ? "The download index could not be verified."
                                       : "Could not connect to any download server. Please check "
                                         "your internet connection.")));
}

// The signed index for the check of the program to start: the kept copy when its signature
// holds, else fetched and verified again.
void SignedIndex(const std::vector<Mirror>& mirrors, const fs::path& folder, ZXmlItem& index) {
    try {
        if (LoadVerifiedIndex(ReadSmallFile(folder / SignedIndexName), ReadSmallFile(folder / SignatureName),
                              index))
            return;
    } catch (const ZException&) {
    }
    // A load that threw halfway may have left items behind, so the index is emptied before the new
    // one is read into it.
    index.ClearContent();
    FetchSignedIndex(mirrors, folder, index);
}

// Runs the whole job for one definition stream. The definition is read before the try block, so an
// exception from a malformed one, such as a missing "ID", goes to the caller instead of an error
// box.
void Download(ZStream& source, const fs::path& folder) {
    ZXmlItem definition;
    source.Seek(0, 0);
    definition.LoadFromCompressedStream(source);
    const ZString id = definition.GetRequiredAttribute(ZString("ID"));
    std::vector<Mirror> mirrors;
    for (int32_t i = 0; i < definition.GetSubItemCount(); ++i)
        if (ZString::CompareNoCase(definition.GetSubItemAt(i)->GetName(), ZString("Mirror")) == 0)
            mirrors.push_back(ParseBase(definition.GetSubItemAt(i)->GetText(), id));

    try {
        // This check also protects the modulo operations further down, which divide by the number
        // of mirrors.
        if (mirrors.empty())
            ZThrow(ZTranslate(ZString("No mirrors are available. Please check your internet connection.")));
        ZProgressWindow window(ZContentRef(ZTranslate(ZString("Connecting the download server...")), 0),
                               nullptr, 0, 100, 0, 1, 1, id + ZString(" downloader"));
        window.cancellable = false;
        window.Show();

        fs::create_directories(folder);
        const fs::path statePath = folder / "downloader.dat";
        ZXmlItem index;
        bool loaded = false;
        // A readable resume state replaces the fetch of the index, so a continued run keeps the
        // part list it began with.
        if (fs::exists(statePath)) {
            try {
                ZStdFileStream in(ZString::Copy8Bit(statePath.string().c_str()), ZStdFileStream::OpenRead);
                index.LoadFromCompressedStream(in);
                loaded = true;
            } catch (const ZException&) {
                // The stream was a local of the try block and is gone by now, so the file can be
                // removed. With loaded still false, a new index is fetched.
                fs::remove(statePath);
            }
        }
        if (!loaded) {
            FetchSignedIndex(mirrors, folder, index);
            SaveState(index, statePath);
        }
        // Checks the whole index before the first part is fetched, so a bad name or digest near
        // its end stops the run early. This pass also covers an index that came from the resume
        // state. Directories are created here because the file loop creates none.
        for (int32_t i = 0; i < index.GetSubItemCount(); ++i) {
            ZXmlItem* item = index.GetSubItemAt(i);
            if (ZString::CompareNoCase(item->GetName(), ZString("Directory")) == 0)
                fs::create_directories(Below(folder, item->GetText()));
            else if (ZString::CompareNoCase(item->GetName(), ZString("File")) == 0) {
                // Called only for the exception it throws on a bad name.
                Below(folder, item->GetText());
                if (!ZUpdateServer::IsDigest(item->GetAttribute(ZString("sha256"), ZString())))
                    ZThrow(ZTranslate(ZString("The download index could not be verified.")));
            }
        }

        uint32_t seed = ZClock::GetTimeMS() * 214013u + 2531011u;
        ZRandomState::Set(seed);
        // Spreads the runs over the mirrors: with 3 mirrors and a shifted seed of 41234, the start
        // is mirror 2. From there the choice changes only after a failed attempt.
        size_t current = size_t((seed >> 16) % mirrors.size());

        const int64_t size = Number(index, "Size");
        // Counts finished files only. "DownloadedTotal" also holds the kept parts of the file in
        // progress, so it is the one that sets the bar at the start.
        int64_t downloaded = Number(index, "Downloaded");
        window.SetInfo(ZContentRef(ZTranslate(ZString("Downloading files...")), 0));
        auto show = [&](int64_t done) {
            // An index without a size shows 0 percent instead of dividing by zero.
            window.SetProgress(size > 0 ? 100.0 * double(done) / double(size) : 0);
        };
        show(Number(index, "DownloadedTotal"));
        const int64_t partCap = ZUpdateServer::GetMaxPackageSize();
        double speedSum = 0;
        int32_t samples = 0;

        for (int32_t i = 0; i < index.GetSubItemCount(); ++i) {
            ZXmlItem& file = *index.GetSubItemAt(i);
            if (ZString::CompareNoCase(file.GetName(), ZString("File")) != 0) continue;
            const fs::path path = Below(folder, file.GetText());
            // The mark alone is not enough: a file deleted since the last run is fetched again.
            if (fs::exists(path) && file.HasAttribute(ZString("Finished"))) continue;
            const ZString fileId = file.GetRequiredAttribute(ZString("ID"));
            // Up to three rounds per file. The first continues from the saved position, and a
            // later one starts at part 0 because the digests of the joined file did not match.
            for (int32_t round = 0;; ++round) {
                int64_t nextIndex = Number(file, "NextPartIndex");
                int64_t nextSize = Number(file, "NextPartSize");
                if (!fs::exists(path)) std::ofstream(path, std::ios::binary).close();
                // Cuts off whatever was written after the last saved state. If the state says 3
                // parts and 3000 bytes but the file has 3400, it shrinks to 3000 and part 3 is
                // appended next. A file that is too short grows with zero bytes, which the digest
                // check then catches.
                fs::resize_file(path, uintmax_t(nextSize));
                std::ofstream out(path, std::ios::binary | std::ios::app);
                // Saves the position as it stands at the time of the call, since the variables are
                // captured by reference.
                auto keep = [&] {
                    file.SetAttribute(ZString("NextPartIndex"), ZString::FromInt64(nextIndex, 10));
                    file.SetAttribute(ZString("NextPartSize"), ZString::FromInt64(nextSize, 10));
                    index.SetAttribute(ZString("DownloadedTotal"),
                                       ZString::FromInt64(downloaded + nextSize, 10));
                    SaveState(index, statePath);
                };
                int64_t partNumber = 0;
                for (int32_t j = 0; j < file.GetSubItemCount(); ++j) {
                    ZXmlItem& part = *file.GetSubItemAt(j);
                    if (ZString::CompareNoCase(part.GetName(), ZString("Part")) != 0) continue;
                    // Counts "Part" items only. With nextIndex 3, parts 0 to 2 are skipped; from
                    // then on both counters rise by one per part and stay level, so nothing more
                    // is skipped.
                    if (partNumber++ < nextIndex) continue;
                    const uint32_t start = ZClock::GetTimeMS();
                    // File ID "7" and part text "2" ask for "7.2.zip". Despite the ending, the
                    // bytes are appended as they arrive, without unpacking.
                    const ZString name = fileId + ZString(".") + part.GetText() + ZString(".zip");
                    const ZString md5 = part.GetRequiredAttribute(ZString("md5"));
                    std::string bytes;
                    bool got = false;
                    // Ten attempts in total, not per mirror. An exception and a wrong MD5 both
                    // move on to the next mirror: with 3 mirrors and a start at 1 the order is 1,
                    // 2, 0, 1. The mirror that worked is kept for the next part.
                    for (int32_t attempt = 0; attempt < 10 && !got; ++attempt) {
                        try {
                            bytes = Fetch(mirrors[current], name, 0, partCap);
                            got = ZString::CompareNoCase(Md5(bytes), md5) == 0;
                        } catch (const ZException&) {
                        }
                        if (!got) current = (current + 1) % mirrors.size();
                    }
                    if (!got) {
                        keep();
                        ZThrow(ZTranslate(
                            ZString("No mirrors are available. Please check your internet connection.")));
                    }
                    out.write(bytes.data(), std::streamsize(bytes.size()));
                    // The bytes have to reach the file before the state that counts them is saved.
                    // In the other order, a run ending in between would leave a recorded size
                    // larger than the file.
                    out.flush();
                    ++nextIndex;
                    nextSize += int64_t(bytes.size());
                    // Every part is kept at once: a run that ends in any way continues after it.
                    keep();
                    show(downloaded + nextSize);
                    // A part that arrives within the same clock tick would give zero seconds, so
                    // the lower bound avoids a division by zero.
                    const double seconds =
                        std::max(0.0001, double(ZClock::ElapsedMS(start, ZClock::GetTimeMS())) / 1000.0);
                    speedSum += double(bytes.size()) / seconds;
                    if (++samples == 4) {
                        // The average of the last four parts; the next line starts a sum of its own.
                        const double average = speedSum / 4;
                        speedSum = 0;
                        samples = 0;
                        window.SetCustomStatistics(
                            ZFormat(ZString("Speed: {0}/s\nDownloaded: {1}\nTotal size: {2}"))
                                .Arg(ZFormatFileSize(int64_t(average)))
                                .Arg(ZFormatFileSize(downloaded + nextSize))
                                .Arg(ZFormatFileSize(size))
                                .ToString());
                    }
                    window.Refresh();
                    if (window.IsCancelled()) {
                        keep();
                        return;
                    }
                }
                // Pushes out buffered data before FileDigests opens the same path through a stream
                // of its own.
                out.close();
                window.SetInfo(ZContentRef(ZTranslate(ZString("Checking file integrity...")), 0));
                ZString md5, sha256;
                if (FileDigests(path, md5, sha256) &&
                    ZString::CompareNoCase(md5, file.GetRequiredAttribute(ZString("md5"))) == 0 &&
                    ZString::CompareNoCase(sha256, file.GetRequiredAttribute(ZString("sha256"))) == 0) {
                    window.SetInfo(ZContentRef(ZTranslate(ZString("Downloading...")), 0));
                    file.SetAttribute(ZString("Finished"), ZString("1"));
                    // The sum grows only after the digests match, so the bytes of a failed round
                    // never enter it.
                    downloaded += nextSize;
                    index.SetAttribute(ZString("Downloaded"), ZString::FromInt64(downloaded, 10));
                    index.SetAttribute(ZString("DownloadedTotal"), ZString::FromInt64(downloaded, 10));
                    SaveState(index, statePath);
                    break;
                }
                // Zeroed before keep() is called below, so that after the third failed round the
                // saved state makes the next run start this file from its first part.
                nextIndex = nextSize = 0;
                if (round + 1 >= 3) {
                    keep();
                    ZThrow(ZFormat(ZTranslate(
                                       ZString("Could not download {0} correctly. Please try again later.")))
                               .Arg(ZString::Copy8Bit(path.string().c_str()))
                               .ToString());
                }
                window.SetInfo(ZContentRef(ZTranslate(ZString("Download failed, retrying...")), 0));
                // The next round reads its position from these attributes. With both at 0,
                // resize_file empties the file before the parts are appended again.
                file.SetAttribute(ZString("NextPartIndex"), ZString("0"));
                file.SetAttribute(ZString("NextPartSize"), ZString("0"));
            }
        }
        SaveState(index, statePath);
        window.HideWindow();

        // The setup program: the first regular file without extension whose name holds "setup".
        std::vector<fs::path> candidates;
        // Looks at the top level of the folder only. "MySetup" qualifies, while "setup.bin" does
        // not, and neither does "setup-1.2", whose extension is ".2".
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (entry.is_regular_file() && entry.path().extension().empty() &&
                lower.find("setup") != std::string::npos)
                candidates.push_back(entry.path());
        }
        // Directory order is unspecified, so sorting makes the choice the same on each run.
        std::sort(candidates.begin(), candidates.end());
        if (candidates.empty()) return;
        const fs::path setup = candidates.front();
        if (!ZQuestionBox(
                ZContentRef(ZTranslate(ZString("The software has successfuly been downloaded. Do you want to "
                                               "run the installer now?")),
                            0),
                nullptr, true))
            return;
        // The program started is checked against the signed index, never against the resume state.
        ZXmlItem signedIndex;
        SignedIndex(mirrors, folder, signedIndex);
        bool verified = false;
        ZString md5, digest;
        if (!FileDigests(setup, md5, digest)) digest = ZString();
        // Path and SHA-256 must both match the same "File" entry. A program that merely lies in
        // the folder under a fitting name, without an entry of its own, is therefore not started.
        for (int32_t i = 0; i < signedIndex.GetSubItemCount() && !verified; ++i) {
            ZXmlItem& file = *signedIndex.GetSubItemAt(i);
            if (ZString::CompareNoCase(file.GetName(), ZString("File")) == 0 &&
                Below(folder, file.GetText()) == setup &&
                ZString::CompareNoCase(digest, file.GetRequiredAttribute(ZString("sha256"))) == 0)
                verified = true;
        }
        if (!verified) {
            ZErrorBox(ZContentRef(
                ZTranslate(ZString("The downloaded installer could not be verified and has not been "
                                   "started.")),
                0));
            return;
        }
        ::chmod(setup.string().c_str(), 0755);
        // The downloaded files were created by ofstream, which sets no execute permission, so the
        // mode has to be changed before this call.
        ZFile::Execute(ZString::Copy8Bit(setup.string().c_str()), nullptr,
                       ZString::Copy8Bit(folder.string().c_str()), false);
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 0));
    } catch (const std::exception& e) {
        // Standard exceptions arrive here, among them the filesystem errors of create_directories,
        // resize_file and the directory loop. Both handlers only report, so the caller sees a
        // normal return.
        ZErrorBox(ZContentRef(ZString::Copy8Bit(e.what()), 0));
    }
}

} // namespace

// Derives the folder from the program's own path by dropping the extension: "/opt/Setup.run" gives
// "/opt/Setup".
void ZWebDownloader::Run(ZStream& stream) {
    const ZString program = ZSfx::GetProgramPath();
    ZString folder = program;
    const ZString base = ZFile::GetFileName(program);
    // Searched in the file name alone, so a dot in a directory name is ignored. A dot in first
    // place does not count as an extension.
    const int32_t dot = base.ReverseFind(u'.');
    if (dot > 0) folder = program.Mid(0, program.GetLength() - (base.GetLength() - dot));
    // Without an extension the folder would have the same path as the running program file, so
    // "/opt/Setup" becomes "/opt/Setup.download".
    if (ZString::Compare(folder, program) == 0) folder += ZString(".download");
    Run(stream, folder);
}

void ZWebDownloader::Run(ZStream& stream, const ZString& folder) {
    Download(stream, fs::path(Utf8(folder)));
}
