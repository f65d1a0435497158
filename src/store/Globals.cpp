#include "Globals.h"

QString AppDir;
QString PendingHtml;
QString DialogArgument;
QString CurrentDbPath;
QString CurrentStructure;
QString CurrentPackageKey;

std::uint32_t EditorWindow = 0;
std::shared_ptr<dom::Document> MailDocument;
std::shared_ptr<dom::TextRange> MailRange;
std::shared_ptr<dom::Element> CaretBlock;

int RowsPerPage = 20;

std::shared_ptr<dom::Document> ItemPageDocument;
QString ItemPageUrl;
QString ItemNameResult;
