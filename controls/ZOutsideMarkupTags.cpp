/*
 * Keeps one atomic maker pointer per outside tag; the setter stores with release and the factory
 * loads with acquire. An empty slot or a tag outside the enum, Count included, gives a plain
 * ZControl with an empty name.
 */
#include "controls/ZOutsideMarkupTags.h"

#include <atomic>

namespace {

std::atomic<ZOutsideTagMaker> makers[int(ZOutsideTag::Count)] = {};

} // namespace

void ZSetOutsideTagMaker(ZOutsideTag tag, ZOutsideTagMaker maker) {
    const int index = int(tag);
    if (index < 0 || index >= int(ZOutsideTag::Count)) return;
    makers[index].store(maker, std::memory_order_release);
}

ZControl* ZMakeOutsideTag(ZOutsideTag tag, ZControl* parent) {
    const int index = int(tag);
    ZOutsideTagMaker maker = index >= 0 && index < int(ZOutsideTag::Count)
                                 ? makers[index].load(std::memory_order_acquire)
                                 : nullptr;
    return maker ? maker(parent) : new ZControl(parent, ZString());
}
