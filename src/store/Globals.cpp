#include "Globals.h"

QString AppDir;
QString PendingHtml;
QString DialogArgument;
QString CurrentDbPath;
QString CurrentStructure;
QString CurrentPackageKey;

int RowsPerPage = 20;

std::shared_ptr<dom::Document> ItemPageDocument;
QString ItemPageUrl;
QString ItemNameResult;
