/*
 * Defines the shared globals: strings empty at start, twenty rows per page.
 */
#include "Globals.h"

QString AppDir;
QString PendingHtml;
QString DialogArgument;
QString CurrentDbPath;
QString CurrentStructure;
QString CurrentPackageKey;

int RowsPerPage = 20;

QString ItemPageUrl;
QString ItemNameResult;
