/*
 * Turns the events of a markup reader into a tree of items below a given root. Opening an element
 * moves the current item down to it, text goes to the current item, and closing moves back up to
 * the parent. Depth and node count are checked as elements open, so an oversized document stops
 * the parse early with an exception.
 */
#include "io/ZXmlParser.h"

#include <utility>

#include "io/ZXmlItem.h"

void ZSetMarkupClasses(ZTextTokenizer& tokenizer) {
    tokenizer.SetClasses(nullptr, "<>\"/!=");
}

namespace ZLibraryInternals {

void ZXmlTreeBuilder::CountNodes(int64_t n) {
    nodes_ += n;
    // The limit itself still passes: a total of 1000000 is accepted, 1000001 throws.
    if (nodes_ > ZXmlMaxNodes) ZThrowInvalidFileContents("The XML document has too many elements.");
}

void ZXmlTreeBuilder::Open(ZString&& name, ZAttribute** attributes, int32_t capacity, int32_t count) {
    // The root, a builder without an arena and an element nested too deeply take the slower path;
    // OpenList throws for the last.
    if (!current_ || !arena_ || depth_ + 1 > ZXmlMaxDepth) {
        ZAttributeList list;
        if (count > 0) list.AdoptStorage(attributes, capacity, count);
        OpenList(std::move(name), list);
        return;
    }
    CountNodes(1);
    ++depth_;
    ZXmlItem* item = arena_->Make<ZXmlItem>();
    item->inArena_ = true;
    item->name_.TakeView(std::move(name));
    if (count > 0) item->attributes_.AdoptStorage(attributes, capacity, count);
    AppendInArena(item);
    current_ = item;
}

void ZXmlTreeBuilder::AppendInArena(ZXmlItem* item) {
    // The sibling list grows in the arena too, by the list's own rule.
    ZXmlItem::SubItemList& siblings = current_->subItems_;
    try {
        if (siblings.GetCount() == siblings.GetCapacity()) {
            const int32_t capacity = ZContainerCapacity(siblings.GetCount() + 1);
            void* storage = arena_->Allocate(sizeof(ZXmlItem*) * size_t(capacity), alignof(ZXmlItem*));
            siblings.MoveToStorage(static_cast<ZXmlItem**>(storage), capacity);
        }
        // current_ is still the parent here; callers move it to the item only after this returns.
        current_->AppendSubItem(item);
    } catch (...) {
        ZListElementDeleter<ZXmlItem>::Delete(item);
        throw;
    }
}

void ZXmlTreeBuilder::Open(ZString&& name, ZAttributeList& attributes) {
    // This caller has not counted its attributes yet: an element with three adds 3 here and 1 in
    // OpenList.
    CountNodes(attributes.GetCount());
    OpenList(std::move(name), attributes);
}

void ZXmlTreeBuilder::OpenList(ZString&& name, ZAttributeList& attributes) {
    CountNodes(1);
    if (++depth_ > ZXmlMaxDepth) ZThrowInvalidFileContents("XML elements are nested too deeply.");
    if (!current_) {
        // A copy: the root's name outlives its content, and so its arena's texts.
        current_ = root_;
        root_->SetName(name);
    } else if (arena_) {
        ZXmlItem* item = arena_->Make<ZXmlItem>();
        item->inArena_ = true;
        item->name_.TakeView(std::move(name));
        AppendInArena(item);
        current_ = item;
    } else {
        current_ = current_->AddSubItem(name);
    }
    current_->TakeAttributes(attributes);
}

bool ZXmlTreeBuilder::CloseCurrent() {
    --depth_;
    if (current_ == root_) {
        current_ = nullptr;
        return true;
    }
    current_ = current_->GetParent();
    return false;
}

void ZXmlTreeBuilder::AddText(ZString&& trimmed) {
    if (!current_) ZThrow(ZTranslate("Text outside of any element."), ZException::General);
    // Text split by a child element is joined: "a", then "b" after the child, gives "a b".
    if (current_->Text().IsEmpty())
        current_->text_.TakeView(std::move(trimmed));
    else
        current_->SetText(current_->Text() + " " + trimmed);
}

bool ZXMLParser::OnElement(const ZString& name, ZAttributeList& attributes, bool closing) {
    if (!closing) {
        builder_.Open(ZString(name), attributes);
        return false;
    }
    const ZXmlItem* current = builder_.GetCurrent();
    // Checked before CloseCurrent, which relies on an element being open.
    if (!current || ZString::CompareNoCase(current->Name(), name) != 0)
        ZThrowInvalidFileContents("Invalid closing element name.");
    return builder_.CloseCurrent();
}

bool ZXMLParser::OnText(const ZString& text) {
    ZString trimmed(text);
    trimmed.Trim();
    // Blanks before the root trim to nothing and stop here; AddText would throw for them.
    if (!trimmed.IsEmpty()) builder_.AddText(std::move(trimmed));
    return false;
}

} // namespace ZLibraryInternals
