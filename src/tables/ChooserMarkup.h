#pragma once

#include <QString>

// The texts the table chooser writes into its page and reads from the addresses its links
// navigate to. Record values and search texts are text, never markup: they are escaped
// wherever they go into markup.

// `text` as markup that shows exactly those characters; line breaks become <br> as an
// innerText write makes them.
QString EscapedText(const QString& text);

// The markup that marks one found occurrence of the search text in a value.
QString HighlightMarkup(const QString& occurrence);

// The value cell's markup for a highlighted value: the value as text, every occurrence of
// `search` (letter case ignored) wrapped in the highlight markup with its own spelling.
QString HighlightedValue(const QString& value, const QString& search);

// Whether a value is written highlighted: the search text occurs in it with the same case.
bool ShowsHighlighted(const QString& value, const QString& search);

// `html` read back from the page without the highlight markup: each occurrence as it was
// written in its value.
QString RemoveHighlight(const QString& html);

// One record block of the result list: record `id`, the `n`-th of its search (from 1),
// around the record's table markup.
QString RecordBlock(int id, int n, const QString& tableMarkup);

// The result list when a search found nothing.
QString NoMatchList(const QString& search);

// What a command link of the result page asks for.
struct ChooserCommand {
    enum Kind { None, Edit, Delete, Copy, New } kind = None;
    // The text between the command's name and its "end": the record id as the link wrote it.
    QString argument;
};

// The command of the address a page link navigates to (as the engine reports it, with or
// without a trailing "/"); None for any other address.
ChooserCommand ParseChooserCommand(const QString& url);
