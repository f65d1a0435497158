#pragma once

#include <QList>
#include <QString>

// One element on the way from the caret up to the document's root, as read from the page.
struct CaretAncestor {
    QString tagName;
    QString contentEditable;
    QString id;
};

// What the caret's ancestors say about the compose editor.
struct CaretChainReading {
    // Title and ancestors in signature form; only meaningful when `complete`.
    QString text;
    // The chain reached the HTML element, so the text may identify the client.
    bool complete = false;
    // Index in the chain of the innermost DIV whose id holds "OTABLE", or -1.
    int caretBlock = -1;
};

// Walks `chain` (the caret's parent element first) as far as the first element whose tag
// holds "HTML": each tag, and for DIV its contentEditable and id, for BODY its
// contentEditable, appended to `title` with single spaces.
CaretChainReading ReadCaretChain(const QString& title, const QList<CaretAncestor>& chain);
