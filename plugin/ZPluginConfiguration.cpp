/*
 * Keeps a small XML document on disk, its path resolved once from a folder and a name. Change is
 * the full route: it takes the file lock, loads the root, hands it to the caller's function and
 * saves the result. Load and Save take no lock when called directly.
 */
#include "plugin/ZPluginConfiguration.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

namespace {

std::string NativePath(const ZString& path) {
    ZBuffer bytes = path.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

} // namespace

ZPluginConfigurationLock::ZPluginConfigurationLock(const ZString& folder, const ZString& path) {
    // O_CREAT below makes the lock file but no directories, so the folder has to exist first.
    if (!ZFile::DirectoryExists(folder)) ZFile::CreatePath(folder);
    std::string lockPath = NativePath(path) + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        ZThrow(ZFormat(ZTranslate("The configuration file {0} could not be locked.")).Arg(path).ToString());
    while (::flock(fd_, LOCK_EX) != 0) {
        // A signal can interrupt the blocking wait; only that case retries.
        if (errno == EINTR) continue;
        ::close(fd_);
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        fd_ = -1;
        ZThrow(ZFormat(ZTranslate("The configuration file {0} could not be locked.")).Arg(path).ToString());
    }
}

ZPluginConfigurationLock::~ZPluginConfigurationLock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

ZPluginConfigurationFile::ZPluginConfigurationFile(const ZString& folder, const ZString& name)
    : folder_(folder), path_(ZFile::ResolveRelativePath(folder, name)) {}

bool ZPluginConfigurationFile::Load(ZXmlItem& root) const {
    bool usable = true;
    try {
        if (ZFile::Exists(path_)) {
            root.LoadFromFile(path_);
            // A file without any markup (empty, cut off before its first element) is broken too.
            usable = !root.Name().IsEmpty();
        }
    } catch (const ZException&) {
        usable = false;
    }
    // A missing file also gets here, unnamed but with usable still true; after a failed parse this
    // drops partial content.
    if (!usable || root.Name().IsEmpty()) {
        root.ClearContent();
        root.SetName("Configuration");
    }
    return usable;
}

void ZPluginConfigurationFile::Save(ZXmlItem& root) const {
    root.SetName("Configuration");
    if (!ZFile::DirectoryExists(folder_)) ZFile::CreatePath(folder_);
    root.SaveToFile(path_, false, "utf-8");
}

void ZPluginConfigurationFile::Change(const std::function<void(ZXmlItem& root)>& change) const {
    // The function must not call Change on the same file: flock treats the second open as a rival,
    // and it would wait forever.
    ZPluginConfigurationLock lock(folder_, path_);
    ZXmlItem root;
    if (!Load(root))
        ZThrow(ZFormat(ZTranslate("The configuration file {0} could not be read; it was left unchanged."))
                   .Arg(path_)
                   .ToString());
    change(root);
    Save(root);
}
