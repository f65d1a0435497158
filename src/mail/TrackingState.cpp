/*
 * Definitions of the shared tracking state; each starts out empty or zero.
 */
#include "TrackingState.h"

std::uint32_t EditorWindow = 0;
std::shared_ptr<dom::Document> MailDocument;
std::shared_ptr<dom::TextRange> MailRange;
std::shared_ptr<dom::Element> CaretBlock;
