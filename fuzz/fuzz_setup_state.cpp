// The installation's log "setup.state", read from its file as the update and uninstall programs
// read it: the main path, name and release time, the update address, and the log fitted to a
// package's setup definition as an installation of the package fits it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ZDateTime.h"
#include "fuzz/FuzzInput.h"
#include "installer/update/ZPackageInstallation.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

const std::string& StatePath() {
    static const std::string path = [] {
        const std::string folder = fuzz::TempFolder("fuzz-state");
        return std::string(folder) + "/setup.state";
    }();
    return path;
}

const char* const Package =
    "<setup><files currentpath=\"{main}\" removelastfilefrompath=\"1\">"
    "<file name=\"a.txt\" filestart=\"0\" filesize=\"1\"/><dir name=\"d\"><file name=\"b\"/></dir>"
    "<copy currentpath=\"{main}/copy\"/></files><files><file name=\"c\"/></files></setup>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(StatePath().c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    ZXmlItem state;
    fuzz::Quietly([&] { state.LoadFromFile(ZString(StatePath().c_str())); });
    fuzz::Quietly([&] { state.GetRequiredAttribute(ZString("mainpath")); });
    fuzz::Quietly([&] { state.GetRequiredAttribute(ZString("name")); });
    fuzz::Quietly([&] { ZDateTime::Parse(state.GetRequiredAttribute(ZString("time"))); });
    fuzz::Quietly([&] {
        ZUpdateServer server;
        server.SetAddress(state);
    });
    fuzz::Quietly([&] {
        ZXmlItem package;
        ZMemoryStream stream;
        stream.Write(Package, int32_t(std::string(Package).size()));
        stream.Seek(0, 0);
        package.LoadFromStream(stream);
        ZPackageInstallation::FitLog(state, package);
        ZMemoryStream saved;
        state.WriteToStream(saved, false, "utf-8");
    });
    return 0;
}
