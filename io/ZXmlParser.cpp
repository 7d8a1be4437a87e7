#include "io/ZXmlParser.h"

#include "io/ZXmlItem.h"

void ZSetMarkupClasses(ZTextTokenizer& tokenizer) {
    tokenizer.SetClasses(nullptr, "<>\"/!=");
}

namespace ZLibraryInternals {

void ZXmlTreeBuilder::Open(const ZString& name, ZAttributeList& attributes) {
    if (++depth_ > ZXmlMaxDepth) ZThrowInvalidFileContents("XML elements are nested too deeply.");
    if (!current_) {
        current_ = root_;
        root_->SetName(name);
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

void ZXmlTreeBuilder::AddText(const ZString& trimmed) {
    if (!current_) ZThrow(ZTranslate("Text outside of any element."), ZException::General);
    if (current_->Text().IsEmpty())
        current_->SetText(trimmed);
    else
        current_->SetText(current_->Text() + " " + trimmed);
}

bool ZXMLParser::OnElement(const ZString& name, ZAttributeList& attributes, bool closing) {
    if (!closing) {
        builder_.Open(name, attributes);
        return false;
    }
    const ZXmlItem* current = builder_.GetCurrent();
    if (!current || ZString::CompareNoCase(current->Name(), name) != 0)
        ZThrowInvalidFileContents("Invalid closing element name.");
    return builder_.CloseCurrent();
}

bool ZXMLParser::OnText(const ZString& text) {
    ZString trimmed(text);
    trimmed.Trim();
    if (!trimmed.IsEmpty()) builder_.AddText(trimmed);
    return false;
}

} // namespace ZLibraryInternals
