#pragma once

// What the tracking step last found: the compose editor under the pointer, its document,
// the caret's range and the block that holds the caret. Empty while no editor is known.

#include <cstdint>
#include <memory>

namespace dom {
class Document;
class Element;
class TextRange;
} // namespace dom

extern std::uint32_t EditorWindow;
extern std::shared_ptr<dom::Document> MailDocument;
extern std::shared_ptr<dom::TextRange> MailRange;
extern std::shared_ptr<dom::Element> CaretBlock;
