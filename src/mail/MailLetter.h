#pragma once

#include <QString>

// The letter block's id in the mail; the tracking keeps the block as CaretBlock.
inline const QString LetterBlockId = QStringLiteral("OTABLELETTER__");

// `html` as the mail's letter block with `style` as its inline style:
// "<DIV ID=OTABLELETTER__ STYLE="style">" + html + "</DIV>".
QString WrapLetter(const QString& html, const QString& style);

// Writes a letter into the tracked mail's editor: the editing host the caret is in (the
// editable element, or the body of an editable document), never the page around it. The
// host's whole content becomes the letter block wrapping `html`, or, with `blockOnly`, only
// the content of the mail's existing letter block becomes `html`. The block takes `style` as
// its inline style. It goes in as the browser's own paste over what it replaces, so editors
// that keep their own model learn of it; where that paste does not reach the editor, the
// engine writes it. Pictures of ours go in as data: addresses, since the recipient cannot
// reach local files. False (nothing changed) when no editor is tracked or the caret is in no
// editing host; AutomationError when the page fails (say, `blockOnly` without a block).
bool WriteLetterIntoMail(const QString& html, const QString& style, bool blockOnly);
