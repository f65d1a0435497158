/*
 * Turns a window title and the caret's ancestor chain into signature text, and finds the innermost
 * block whose id holds OTABLE.
 */
#include "CaretChain.h"

CaretChainReading ReadCaretChain(const QString& title, const QList<CaretAncestor>& chain) {
    CaretChainReading reading;
    QString s = title;
    for (int i = 0; i < chain.size(); ++i) {
        const CaretAncestor& e = chain[i];
        const QString tag = e.tagName.toUpper();
        // The root's own tag is never appended, and a chain that never reaches it leaves
        // `complete` false.
        if (tag.contains(QLatin1String("HTML"))) {
            reading.text = s;
            reading.complete = true;
            return reading;
        }
        // Title "T" with DIV(true, x), BODY(false), HTML gives "T DIV true x BODY false".
        s += QLatin1Char(' ') + tag;
        if (tag == QLatin1String("DIV"))
            s += QLatin1Char(' ') + e.contentEditable + QLatin1Char(' ') + e.id;
        if (tag == QLatin1String("BODY"))
            s += QLatin1Char(' ') + e.contentEditable;
        // The chain starts nearest the caret, so keeping the first match keeps the innermost.
        if (tag == QLatin1String("DIV") && reading.caretBlock < 0 &&
            e.id.toUpper().contains(QLatin1String("OTABLE")))
            reading.caretBlock = i;
    }
    // The chain broke off below the root (a detached element): no identification.
    return reading;
}
