#pragma once

#include <QString>

// What a user does to put something into the tracked mail's editor, done through the browser
// so that the page's own handlers see it (their model, their upload of inline pictures). Both
// first restore the caret the editor last had and give the editor the focus.

// Has the browser paste what the clipboard holds (a key event carrying the paste command).
// True when the page got `html` from it and its editor changed; a paste of anything else is
// stopped before the page sees it.
bool PasteClipboardIntoMail(const QString& html);

// Drops the picture file `path` (absolute) at the caret. True when the page took the file: its
// editor may change only once the page's upload of it has ended.
bool DropFileIntoMail(const QString& path);

// Selects what a letter replaces, as a user would before pasting it: the whole content of the
// editing host around the caret or, given `blockId`, the content of that element of it. False when
// the caret is in no editable area or the element is not in its editing host.
bool SelectLetterPlace(const QString& blockId);
