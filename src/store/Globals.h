#pragma once

// Program-wide state shared between windows. Dialogs hand values to one another
// through these strings, set just before the next dialog is opened.

#include <QString>

// The program folder with a trailing "/"; every content path is built on it.
extern QString AppDir;

// Hand-over text; for the table chooser the HTML fragment to paste, empty = nothing.
extern QString PendingHtml;
// The record editor's target, or the column list for the column selection.
extern QString DialogArgument;
// The selected category's "data.db" and its structure text.
extern QString CurrentDbPath;
extern QString CurrentStructure;
// Key of the stationery last saved by the stationery manager; empty at start.
extern QString CurrentPackageKey;

// Rows per page, loaded at toolbar creation and replaced by the options dialog.
extern int RowsPerPage;

// The item name dialog's input and output; the menu page it reads is declared with the dialog.
extern QString ItemPageUrl;
extern QString ItemNameResult;
