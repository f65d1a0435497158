// The client table and the caret's ancestor chain that feeds it.

#include "mail/CaretChain.h"
#include "mail/IdentifyClient.h"

#include <QTest>

class TestIdentifyClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each signature is a top window's class, a bar, then the caret text; the rows pin the table's
    // rule order, which parts each rule reads, and that matching keeps case.
    void identifies_data() {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("client");
        QTest::newRow("outlook") << "rctrl_renwnd32|Untitled - Message P BODY true"
                                 << "Microsoft Outlook";
        // The class decides before the caret text: a Yahoo title under Outlook's class still
        // yields Outlook.
        QTest::newRow("outlook before yahoo (rule order)") << "rctrl_renwnd32|Yahoo! Mail P"
                                                           << "Microsoft Outlook";
        QTest::newRow("yahoo anywhere after a bar") << "Chromium-browser|Yahoo! Mail - Compose"
                                                    << "Yahoo Web Mail";
        // The Yahoo rule looks only after a bar, so the bare title matches nothing.
        QTest::newRow("yahoo without the bar") << "Yahoo! Mail"
                                               << "";
        QTest::newRow("outlook express") << "ATH_Note|New Message P BODY true"
                                         << "Outlook Express";
        // ATH_Note and TF_compose count only at the very start; a leading letter or blank, or
        // lower case, loses the match.
        QTest::newRow("outlook express is a start") << "xATH_Note|New Message"
                                                    << "";
        QTest::newRow("outlook express case") << "ath_note|New Message"
                                              << "";
        QTest::newRow("gmail") << "Chromium|Gmail - Compose Mail P DIV true msg"
                               << "Gmail";
        // Gmail needs both its title and an editable DIV in the text; with false the rule fails,
        // and the next row shows the title may come after the DIV.
        QTest::newRow("gmail without an editable div")
            << "Chromium|Gmail - Compose Mail P DIV false x"
            << "";
        QTest::newRow("gmail with the title later") << "Chromium|x P DIV true |Gmail - Compose Mail"
                                                    << "Gmail";
        QTest::newRow("gmail lower case") << "Chromium|gmail - compose mail DIV true"
                                          << "";
        QTest::newRow("pb web mail") << "FNWND380|Compose"
                                     << "Pb Web Mail";
        QTest::newRow("foxmail") << "TF_compose|Write"
                                 << "FoxMail";
        QTest::newRow("foxmail is a start") << " TF_compose|Write"
                                            << "";
        // An empty class before the bar still leaves the Yahoo title readable.
        QTest::newRow("chooser cleared the class") << "|Yahoo! Mail"
                                                   << "Yahoo Web Mail";
        QTest::newRow("unknown") << "Chromium|Some page P BODY true"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void identifies() {
        QFETCH(QString, signature);
        QFETCH(QString, client);
        QCOMPARE(IdentifyClient(signature), client);
    }

    // The chain runs from the caret outward to html. The text starts with the given title and
    // adds, for each ancestor, its upper-cased tag: P alone, BODY with its editable value, DIV
    // with that value and its id, html nothing. caretBlock is the index of the innermost ancestor
    // whose id matches OTABLE in any case, as otable1 and OTABLE2 do while o_table does not, or -1
    // when there is none.
    void readsTheCaretChain_data() {
        QTest::addColumn<QList<CaretAncestor>>("chain");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretBlock");
        const CaretAncestor html{QStringLiteral("html"), QStringLiteral("inherit"), QString()};
        const CaretAncestor body{QStringLiteral("body"), QStringLiteral("true"),
                                 QStringLiteral("b")};
        const CaretAncestor p{QStringLiteral("p"), QStringLiteral("inherit"), QStringLiteral("x")};
        const CaretAncestor outer{QStringLiteral("div"), QStringLiteral("inherit"),
                                  QStringLiteral("otable1")};
        const CaretAncestor inner{QStringLiteral("DIV"), QStringLiteral("inherit"),
                                  QStringLiteral("OTABLE2")};
        const CaretAncestor editor{QStringLiteral("div"), QStringLiteral("true"),
                                   QStringLiteral("msg")};
        QTest::newRow("paragraph in the body")
            << QList<CaretAncestor>{p, body, html} << true << "T P BODY true" << -1;
        QTest::newRow("caret in html") << QList<CaretAncestor>{html} << true << "T" << -1;
        QTest::newRow("editable div") << QList<CaretAncestor>{p, editor, body, html} << true
                                      << "T P DIV true msg BODY true" << -1;
        // Both OTABLE2 at index 1 and otable1 at index 3 match; the innermost, 1, is taken.
        QTest::newRow("nested blocks: the inner one")
            << QList<CaretAncestor>{p, inner, editor, outer, body, html} << true
            << "T P DIV inherit OTABLE2 DIV true msg DIV inherit otable1 BODY true" << 1;
        QTest::newRow("lower-case id") << QList<CaretAncestor>{outer, body, html} << true
                                       << "T DIV inherit otable1 BODY true" << 0;
        const CaretAncestor underscored{QStringLiteral("div"), QString(),
                                        QStringLiteral("o_table")};
        // The empty editable value leaves two blanks between DIV and the id.
        QTest::newRow("o_table is not OTABLE") << QList<CaretAncestor>{underscored, body, html}
                                               << true << "T DIV  o_table BODY true" << -1;
        // A chain that stops short of html is incomplete, yet the block found in it is still
        // reported.
        QTest::newRow("detached: block kept, no text")
            << QList<CaretAncestor>{p, inner} << false << "" << 1;
        QTest::newRow("nothing") << QList<CaretAncestor>{} << false << "" << -1;
    }
    void readsTheCaretChain() {
        QFETCH(QList<CaretAncestor>, chain);
        QFETCH(bool, complete);
        QFETCH(QString, text);
        QFETCH(int, caretBlock);
        const CaretChainReading reading = ReadCaretChain(QStringLiteral("T"), chain);
        QCOMPARE(reading.complete, complete);
        // An incomplete reading's text is not compared; its caretBlock always is.
        if (complete)
            QCOMPARE(reading.text, text);
        QCOMPARE(reading.caretBlock, caretBlock);
    }
};

QTEST_GUILESS_MAIN(TestIdentifyClient)
#include "tst_identifyclient.moc"
