#pragma once
// A configuration file of the plug-in: one small XML document whose root is "Configuration".
//
// Reading never fails: a missing or broken file reads as an empty root. A change reads the file,
// changes the root and writes it back under an exclusive lock on a sibling lock file, so that two
// instances never interleave their changes; a file that exists but cannot be read or parsed is
// never overwritten, and the write replaces the old file only once the new one is complete.

#include <functional>

#include "core/ZString.h"
#include "io/ZXmlItem.h"

class ZPluginConfigurationFile {
public:
    ZPluginConfigurationFile(const ZString& folder, const ZString& name);

    const ZString& GetPath() const { return path_; }

    // Loads the file into root. True when the file was read or does not exist; false when it
    // exists but cannot be used, root then being the empty "Configuration" root as well.
    bool Load(ZXmlItem& root) const;
    // Names the root "Configuration" and writes it as indented UTF-8 XML; throws on failure,
    // leaving the old file.
    void Save(ZXmlItem& root) const;
    // Load, change and save under the lock. A file that cannot be used throws "The configuration
    // file {0} could not be read; it was left unchanged." and is not written.
    void Change(const std::function<void(ZXmlItem& root)>& change) const;

private:
    ZString folder_;
    ZString path_;
};

// Holds an exclusive flock on "<path>.lock" for the life of the object (the folder is created
// when missing). Throws when the lock file cannot be opened.
class ZPluginConfigurationLock {
public:
    explicit ZPluginConfigurationLock(const ZString& folder, const ZString& path);
    ~ZPluginConfigurationLock();
    ZPluginConfigurationLock(const ZPluginConfigurationLock&) = delete;
    ZPluginConfigurationLock& operator=(const ZPluginConfigurationLock&) = delete;

private:
    int fd_ = -1;
};
