/*
 * Embeds a style file in the program's read-only data at build time and presents it to a module as
 * a resource container with a single entry, serialized into memory and read back from there.
 */
#include "apps/installer/ZInstallerStyle.h"

#include <cstdint>

#include "core/module/ZModule.h"
#include "core/module/ZStyleResources.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

// The style file's bytes, placed into the program by the assembler.
extern "C" const uint8_t ZInstallerStyleData[];
extern "C" const uint8_t ZInstallerStyleDataEnd[];
asm(".section .rodata\n"
    ".global ZInstallerStyleData\n"
    ".global ZInstallerStyleDataEnd\n"
    ".balign 16\n"
    "ZInstallerStyleData:\n"
    ".incbin \"" VANDREL_INSTALLER_STYLE_FILE "\"\n"
    "ZInstallerStyleDataEnd:\n"
    ".byte 0\n"
    ".previous\n");

void ZAddInstallerStyle(ZModule& module) {
    // The byte count is the distance between the two labels; the zero byte placed after the end
    // label is not part of it.
    const int32_t size = int32_t(ZInstallerStyleDataEnd - ZInstallerStyleData);
    ZStyleResources container;
    container.GetIndex().SetName(ZString("index"));
    ZXmlItem* resources = container.GetIndex().GetOrAddSubItem(ZString("resources"));
    ZXmlItem* resource = resources->AddSubItem(ZString("resource"));
    resource->SetAttribute(ZString("id"), ZString("zstyle"));
    resource->SetAttribute(ZString("offset"), int32_t(0));
    resource->SetAttribute(ZString("size"), size);
    container.SetData(ZInstallerStyleData, size);
    ZMemoryStream stream;
    container.WriteToStream(stream);
    // Writing leaves the position at the end, so the stream is rewound before the module reads it.
    stream.Seek(0, 0);
    module.ReadResourceBlock(stream);
}
