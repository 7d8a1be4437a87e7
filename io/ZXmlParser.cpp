#include "io/ZXmlParser.h"

#include "io/ZXmlItem.h"

void ZSetMarkupClasses(ZTextTokenizer& tokenizer) {
    tokenizer.SetClasses(nullptr, "<>\"/!=");
}

namespace ZLibraryInternals {

bool ZXMLParser::OnElement(const ZString& name, ZAttributeList& attributes, bool closing) {
    if (!closing) {
        if (++depth_ > ZXmlMaxDepth) ZThrowInvalidFileContents("XML elements are nested too deeply.");
        if (!current_) {
            current_ = root_;
            root_->SetName(name);
        } else {
            current_ = current_->AddSubItem(name);
        }
        current_->TakeAttributes(attributes);
        return false;
    }
    if (!current_ || ZString::CompareNoCase(current_->Name(), name) != 0)
        ZThrowInvalidFileContents("Invalid closing element name.");
    --depth_;
    // The root may itself sit in a tree: its closing tag ends the parse either way.
    if (current_ == root_) {
        current_ = nullptr;
        return true;
    }
    current_ = current_->GetParent();
    return false;
}

bool ZXMLParser::OnText(const ZString& text) {
    ZString trimmed(text);
    trimmed.Trim();
    if (trimmed.IsEmpty()) return false;
    if (!current_) ZThrow(ZTranslate("Text outside of any element."), ZException::General);
    if (current_->Text().IsEmpty())
        current_->SetText(trimmed);
    else
        current_->SetText(current_->Text() + " " + trimmed);
    return false;
}

} // namespace ZLibraryInternals
