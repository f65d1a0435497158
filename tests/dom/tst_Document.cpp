/*
 * Drives dom::Document and dom::Element against a local page that PageFixture writes and loads in
 * a shown 640 x 480 browser. init reloads FormsPage before each test, so edits made by one test
 * never reach the next. The tests cover element lookup, attribute, style and markup access, tables
 * and forms, calls into the page's own script functions, handles that outlive their page, and a
 * page that replaces built-ins. They also cover batched writes with notes, timeouts, and the
 * refusal of nested calls while one call waits.
 */
#include "PageFixture.h"
#include "dom/AutomationError.h"
#include "dom/CallGuard.h"
#include "dom/CssUrl.h"
#include "dom/Document.h"

#include <QJsonArray>
#include <QTimer>

using dom::AutomationError;

namespace {

// Each element serves a lookup rule or a test. The input named "both" comes before the span with
// id "both", to show that an id wins over an earlier name. The script functions are the ones the
// tests call by name: echo, add, fails, busy and caretIn.
const char* const FormsPage = R"(<!DOCTYPE html>
<html><head><title>Forms page</title></head><body>
<div id="Otable" data-k="table area">area</div>
<input name="both" data-k="named both"><span id="both" data-k="id both"></span>
<form name="formtable"><input name="checkbox2" data-k="box 2" value="off"></form>
<form name="Formdatabase"><input name="cellid" value="7"></form>
<form name="form1"><input name="v" value="x"></form>
<p id="para" style="height: 12px" title="a &quot;title&quot;">para<b id="bold">b</b></p>
<div id="editor" contenteditable="true"><p id="line">one two</p></div>
<img id="pic" src="pics/a%20b.gif">
<table id="o_table" style="border: 1px solid">
<tr style="color: red"><td style="width: 10px">c0</td><td>v0</td></tr>
<tr><td>c1</td><td>v1</td></tr>
</table>
<script>
function echo() { return Array.prototype.slice.call(arguments).join('|'); }
function add(a, b) { return a + b; }
function fails() { throw new Error('broken on purpose'); }
function busy(ms) { var t = Date.now(); while (Date.now() - t < ms) {} return 'awake'; }
function caretIn(id, offset) {
  var n = document.getElementById(id).firstChild;
  var r = document.createRange(); r.setStart(n, offset); r.collapse(true);
  var s = getSelection(); s.removeAllRanges(); s.addRange(r);
}
</script>
</body></html>)";

} // namespace

class TestDocument : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init before every test function, so each test starts on a freshly loaded copy of
    // the page.
    void init() { QVERIFY(page.LoadHtml(QString::fromUtf8(FormsPage))); }

    void elementById_data();
    void elementById();
    void missingElement();
    void elementReadAndWrite();
    void innerTextKeepsLineBreaks();
    void tableRowsAndCells();
    void tagsAndImages();
    void formFields();
    void pageFunction_data();
    void pageFunction();
    void pageFunctionFailures();
    void handleAfterNavigation();
    void hostilePage();
    void selectionPasteAndCommands();
    void measuresAndScroll();
    void canonicalMarkup();
    void batch();
    void notesTravelWithTheBatch();
    void batchStopsAtFailure();
    void timeOut();
    void reentryIsRefusedAndDeferred();

private:
    // Asks the browser afresh on every call, so after a navigation this is the new page's document
    // while handles taken earlier go stale.
    dom::Document Doc() { return page.browser.Document(); }

    PageFixture page;
};

void TestDocument::elementById_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("found");
    // Lookup ignores letter case, falls back to the name attribute, and prefers an id over any
    // name.
    QTest::newRow("exact id") << "Otable"
                              << "table area";
    QTest::newRow("id in other case") << "OTABLE"
                                      << "table area";
    QTest::newRow("name only") << "checkbox2"
                               << "box 2";
    QTest::newRow("name in other case") << "CheckBox2"
                                        << "box 2";
    QTest::newRow("id before an earlier name") << "both"
                                               << "id both";
}

void TestDocument::elementById() {
    QFETCH(QString, id);
    QFETCH(QString, found);
    QCOMPARE(Doc().GetElementById(id).GetAttribute(QStringLiteral("data-k")), found);
}

void TestDocument::missingElement() {
    try {
        Doc().GetElementById(QStringLiteral("nowhere"));
        QFAIL("no error");
    } catch (const AutomationError& e) {
        // The error names the id that was asked for, and the next line shows that a failed lookup
        // leaves the document usable.
        QVERIFY2(e.Message().contains(QLatin1String("nowhere")), qPrintable(e.Message()));
    }
    // The document goes on working after a failure.
    QCOMPARE(Doc().Title(), QStringLiteral("Forms page"));
}

void TestDocument::elementReadAndWrite() {
    const dom::Document doc = Doc();
    QCOMPARE(doc.ReadyState(), QStringLiteral("complete"));
    QVERIFY(doc.Url().startsWith(QLatin1String("file:///")));
    QVERIFY(doc.Url().endsWith(QLatin1String("/page.html")));

    const dom::Element para = doc.GetElementById(QStringLiteral("para"));
    QCOMPARE(para.TagName(), QStringLiteral("P"));
    QCOMPARE(para.Id(), QStringLiteral("para"));
    QCOMPARE(para.GetAttribute(QStringLiteral("title")), QStringLiteral("a \"title\""));
    QCOMPARE(para.GetAttribute(QStringLiteral("missing")), QString());
    QCOMPARE(para.InnerHtml(), QStringLiteral("para<b id=\"bold\">b</b>"));
    QCOMPARE(para.Style(QStringLiteral("height")), QStringLiteral("12px"));
    QCOMPARE(doc.GetElementById(QStringLiteral("bold")).ParentElement().Id(),
             QStringLiteral("para"));
    QCOMPARE(doc.Body().ParentElement().TagName(), QStringLiteral("HTML"));
    QCOMPARE(doc.GetElementById(QStringLiteral("editor")).ContentEditable(),
             QStringLiteral("true"));
    // An element without its own contenteditable attribute reports "inherit", not the value of an
    // editable ancestor.
    QCOMPARE(para.ContentEditable(), QStringLiteral("inherit"));

    // Texts with quotes, markup characters and non-Latin letters go in and come back as data.
    const QString text = QStringLiteral("it's \"x\" </script> \\ ü 漢 \u2028 😀");
    // The text holds a closing script tag, a backslash and U+2028, each of which would break a
    // script literal built by plain pasting; reading it back unchanged shows it travels as data.
    para.SetAttribute(QStringLiteral("title"), text);
    QCOMPARE(para.GetAttribute(QStringLiteral("title")), text);
    para.SetInnerHtml(QStringLiteral("<i>new</i>"));
    // In the serialised markup only the double quote of the attribute value comes back escaped, as
    // &quot;; the other characters appear as written.
    QCOMPARE(para.OuterHtml(),
             QStringLiteral("<p id=\"para\" style=\"height: 12px\" title=\"") +
                 QString(text).replace(QLatin1Char('"'), QLatin1String("&quot;")) +
                 QStringLiteral("\"><i>new</i></p>"));
    para.SetStyle(QStringLiteral("display"), QStringLiteral("none"));
    // An unquoted address with a blank is no valid style value for the engine: CssUrl quotes.
    para.SetStyle(QStringLiteral("backgroundImage"), QStringLiteral("url(/tmp/a b.gif)"));
    // The engine rejected the unquoted value, so the property stays empty; the quoted form from
    // CssUrl is accepted and read back quoted.
    QCOMPARE(para.Style(QStringLiteral("backgroundImage")), QString());
    para.SetStyle(QStringLiteral("backgroundImage"), dom::CssUrl(QStringLiteral("/tmp/a b.gif")));
    QCOMPARE(para.Style(QStringLiteral("display")), QStringLiteral("none"));
    QCOMPARE(para.Style(QStringLiteral("backgroundImage")),
             QStringLiteral("url(\"/tmp/a b.gif\")"));
    // Writing cssText replaces the whole inline style, which is why display set above reads back
    // empty on the line after next.
    para.SetStyle(QStringLiteral("cssText"), QStringLiteral("color: red;"));
    QCOMPARE(para.Style(QStringLiteral("cssText")), QStringLiteral("color: red;"));
    QCOMPARE(para.Style(QStringLiteral("display")), QString());

    const dom::Element pic = doc.GetElementById(QStringLiteral("pic"));
    QCOMPARE(pic.GetAttribute(QStringLiteral("src")), QStringLiteral("pics/a%20b.gif"));
    // The src property is the address resolved against the page's folder as a fully encoded file
    // URL, while the attribute keeps the text as written.
    QCOMPARE(pic.Property(QStringLiteral("src")).toString(),
             QUrl::fromLocalFile(page.Path(QStringLiteral("pics/a b.gif")))
                 .toString(QUrl::FullyEncoded));
}

void TestDocument::innerTextKeepsLineBreaks() {
    const dom::Element para = Doc().GetElementById(QStringLiteral("para"));
    // A line break becomes <br>, and <, > and & are escaped, so the text is never parsed as
    // markup; InnerText turns the <br> back into a line break.
    para.SetInnerText(QStringLiteral("a\nb <c> & d"));
    QCOMPARE(para.InnerHtml(), QStringLiteral("a<br>b &lt;c&gt; &amp; d"));
    QCOMPARE(para.InnerText(), QStringLiteral("a\nb <c> & d"));
}

void TestDocument::tableRowsAndCells() {
    const dom::Document doc = Doc();
    const dom::Element t = doc.GetElementById(QStringLiteral("o_table"));
    QCOMPARE(t.RowCount(), 2);
    QCOMPARE(t.Row(1).Cell(1).InnerText(), QStringLiteral("v1"));
    QCOMPARE(t.Row(0).CellCount(), 2);

    // A row appended with the style of the row above, as a style's template grows. The engine
    // writes an empty style copied onto a cell out as style="".
    const dom::Element r = doc.GetElementById(QStringLiteral("o_table")).InsertRow(-1);
    r.SetStyle(QStringLiteral("cssText"), t.Row(0).Style(QStringLiteral("cssText")));
    for (int j = 0; j < t.Row(0).CellCount(); ++j) {
        const dom::Element c = r.InsertCell(-1);
        c.SetStyle(QStringLiteral("cssText"), t.Row(0).Cell(j).Style(QStringLiteral("cssText")));
        c.SetInnerText(j == 0 ? QStringLiteral("c2") : QStringLiteral(" "));
    }
    QCOMPARE(t.RowCount(), 3);
    // The first cell copies "width: 10px;" from the template cell, and the second copies the empty
    // style of a cell that had none, which the engine writes as style="".
    QCOMPARE(t.Row(2).OuterHtml(), QStringLiteral("<tr style=\"color: red;\"><td style=\"width: "
                                                  "10px;\">c2</td><td style=\"\"> </td></tr>"));

    // After row 0 goes, the former row 1 with cells c1 and v1 is row 0, and deleting its cell 1
    // leaves only c1.
    t.DeleteRow(0);
    t.Row(0).DeleteCell(1);
    QCOMPARE(t.RowCount(), 2);
    QCOMPARE(t.Row(0).InnerHtml(), QStringLiteral("<td>c1</td>"));
    // The picture cell of a style: the template table's parent's parent's first cell.
    QCOMPARE(t.Row(0).Cell(0).ParentElement().ParentElement().ParentElement().Id(),
             QStringLiteral("o_table"));

    try {
        t.DeleteRow(5);
        QFAIL("no error");
    } catch (const AutomationError& e) {
        // A failing table call reports the name of the engine method that failed.
        QVERIFY2(e.Message().contains(QLatin1String("deleteRow")), qPrintable(e.Message()));
    }
    QVERIFY_THROWS_EXCEPTION(AutomationError, t.Row(9).InnerText());
    // Row asks for a row that does not exist and RowCount goes to the body rather than a table;
    // both throw instead of giving an empty result.
    QVERIFY_THROWS_EXCEPTION(AutomationError, doc.Body().RowCount());
}

void TestDocument::tagsAndImages() {
    const dom::Document doc = Doc();
    // Tag names match in either letter case. The four inputs come in document order: both,
    // checkbox2, cellid and v.
    const std::vector<dom::Element> tables = doc.Tags(QStringLiteral("TABLE"));
    QCOMPARE(tables.size(), std::size_t(1));
    QCOMPARE(tables[0].Id(), QStringLiteral("o_table"));
    const std::vector<dom::Element> inputs = doc.Tags(QStringLiteral("input"));
    QCOMPARE(inputs.size(), std::size_t(4));
    QCOMPARE(inputs[1].GetAttribute(QStringLiteral("name")), QStringLiteral("checkbox2"));
    QCOMPARE(doc.Tags(QStringLiteral("marquee")).size(), std::size_t(0));
    const std::vector<dom::Element> images = doc.Images();
    QCOMPARE(images.size(), std::size_t(1));
    QCOMPARE(images[0].Id(), QStringLiteral("pic"));
}

void TestDocument::formFields() {
    const dom::Document doc = Doc();
    // A field is found by the form's name and then the field's name; a missing form or a missing
    // field both throw.
    const dom::Element cellid =
        doc.FormField(QStringLiteral("Formdatabase"), QStringLiteral("cellid"));
    QCOMPARE(cellid.Value(), QStringLiteral("7"));
    cellid.SetValue(QStringLiteral("-1"));
    QCOMPARE(doc.FormField(QStringLiteral("Formdatabase"), QStringLiteral("cellid")).Value(),
             QStringLiteral("-1"));
    doc.FormField(QStringLiteral("form1"), QStringLiteral("v"))
        .SetStyle(QStringLiteral("display"), QStringLiteral("none"));
    QCOMPARE(doc.FormField(QStringLiteral("form1"), QStringLiteral("v"))
                 .Style(QStringLiteral("display")),
             QStringLiteral("none"));
    QVERIFY_THROWS_EXCEPTION(AutomationError,
                             doc.FormField(QStringLiteral("form1"), QStringLiteral("nothing")));
    QVERIFY_THROWS_EXCEPTION(AutomationError,
                             doc.FormField(QStringLiteral("noform"), QStringLiteral("v")));
}

void TestDocument::pageFunction_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<QJsonArray>("args");
    QTest::addColumn<QJsonValue>("result");
    // echo joins no arguments into an empty string, which comes back as an empty JSON string
    // rather than null.
    QTest::newRow("no arguments") << "echo" << QJsonArray() << QJsonValue(QString());
    QTest::newRow("texts") << "echo" << QJsonArray{QStringLiteral("a"), QStringLiteral("b")}
                           << QJsonValue(QStringLiteral("a|b"));
    // A quote that would close a string, a closing script tag and U+2028 must arrive as one
    // argument and come back through echo unchanged.
    const QString awkward = QStringLiteral("'); alert(1); ('\" \\ </script>\n\u2028 ü 😀");
    QTest::newRow("awkward text") << "echo" << QJsonArray{awkward} << QJsonValue(awkward);
    QTest::newRow("numbers") << "add" << QJsonArray{2, 40} << QJsonValue(42);
    // caretIn returns nothing, which arrives as a null QJsonValue.
    QTest::newRow("nothing returned")
        << "caretIn" << QJsonArray{QStringLiteral("line"), 1} << QJsonValue();
}

void TestDocument::pageFunction() {
    QFETCH(QString, function);
    QFETCH(QJsonArray, args);
    QFETCH(QJsonValue, result);
    QCOMPARE(Doc().CallFunction(function, args), result);
}

void TestDocument::pageFunctionFailures() {
    try {
        Doc().CallFunction(QStringLiteral("fails"));
        QFAIL("no error");
    } catch (const AutomationError& e) {
        // The message is exactly the text of the Error the page function threw.
        QCOMPARE(e.Message(), QStringLiteral("broken on purpose"));
    }
    // Calling a function the page does not define is an error as well, not a null result.
    QVERIFY_THROWS_EXCEPTION(AutomationError, Doc().CallFunction(QStringLiteral("missing")));
}

void TestDocument::handleAfterNavigation() {
    // Both handles are taken from the first page and used after the second one has loaded.
    const dom::Element para = Doc().GetElementById(QStringLiteral("para"));
    const dom::Element body = Doc().Body();
    QVERIFY(page.Load(page.Write(QStringLiteral("other.html"),
                                 QStringLiteral("<title>Other</title><p id=para>new page</p>"))));
    try {
        para.InnerHtml();
        QFAIL("no error");
    } catch (const AutomationError& e) {
        // The stale handle fails with its own message instead of acting on the new page's element
        // with the same id.
        QVERIFY2(e.Message().contains(QLatin1String("page has gone")), qPrintable(e.Message()));
    }
    QVERIFY_THROWS_EXCEPTION(AutomationError, body.SetInnerHtml(QStringLiteral("x")));
    // The document itself is the page's current one.
    QCOMPARE(Doc().Title(), QStringLiteral("Other"));
    QCOMPARE(Doc().GetElementById(QStringLiteral("para")).InnerHtml(), QStringLiteral("new page"));
}

void TestDocument::hostilePage() {
    // The page breaks everything a bridge in its own world would lean on.
    Doc().CallFunction(QStringLiteral("eval"), {QStringLiteral(R"(
        document.getElementById = function () { return null; };
        document.getElementsByTagName = function () { return []; };
        window.JSON = { stringify: function () { throw 1; }, parse: function () { throw 1; } };
        Array.prototype.push = function () { throw 2; };
        Map.prototype.get = function () { return 3; };
        Object.defineProperty(Element.prototype, 'innerHTML', { get: function () { return 'fake'; } });
        window.stelvaroBridge = { run: function () { return { ok: true, v: 'hijacked', n: 0 }; } };
    )")});
    const dom::Document doc = Doc();
    const dom::Element para = doc.GetElementById(QStringLiteral("para"));
    QCOMPARE(para.InnerHtml(), QStringLiteral("para<b id=\"bold\">b</b>"));
    QCOMPARE(doc.Tags(QStringLiteral("table")).size(), std::size_t(1));
    para.SetInnerText(QStringLiteral("still\nworks"));
    QCOMPARE(para.InnerHtml(), QStringLiteral("still<br>works"));
    QCOMPARE(doc.CallFunction(QStringLiteral("echo"), {QStringLiteral("x")}),
             QJsonValue(QStringLiteral("x")));
}

void TestDocument::selectionPasteAndCommands() {
    const dom::Document doc = Doc();
    // The document gets focus before caretIn sets the caret, so the selection range is read from
    // this page.
    doc.Focus();
    // Offset 3 puts the caret after "one" in the line "one two".
    doc.CallFunction(QStringLiteral("caretIn"), {QStringLiteral("line"), 3});
    const dom::TextRange range = doc.SelectionRange();
    QCOMPARE(range.ParentElement().Id(), QStringLiteral("line"));
    QCOMPARE(range.ParentElement().ParentElement().Id(), QStringLiteral("editor"));

    // Scripts in pasted markup do not run; the caret ends after the pasted markup.
    range.PasteHtml(QStringLiteral("<b id=pasted>T</b><script>document.title='ran'</script>"));
    QCOMPARE(doc.GetElementById(QStringLiteral("line")).InnerHtml(),
             QStringLiteral("one<b id=\"pasted\">T</b><script>document.title='ran'</script> two"));
    QCOMPARE(doc.Title(), QStringLiteral("Forms page"));
    // The second paste lands right after the first one's script element, which shows where the
    // first paste left the caret.
    doc.SelectionRange().PasteHtml(QStringLiteral("<i>after</i>"));
    QVERIFY(doc.GetElementById(QStringLiteral("line"))
                .InnerHtml()
                .contains(QLatin1String("</script><i>after</i> two")));

    // The engine takes command names in any letter case.
    doc.CallFunction(QStringLiteral("caretIn"), {QStringLiteral("line"), 0});
    QVERIFY(
        doc.ExecCommand(QStringLiteral("Insertimage"), false, QStringLiteral("/tmp/E2Sta/1.jpg")));
    QVERIFY(doc.GetElementById(QStringLiteral("line"))
                .InnerHtml()
                .startsWith(QLatin1String("<img src=\"/tmp/E2Sta/1.jpg\">")));
}

void TestDocument::measuresAndScroll() {
    // With no body margin, the content is exactly 2000 x 3000, while the view is the fixture's 640
    // x 480.
    QVERIFY(page.LoadHtml(QStringLiteral(
        "<!DOCTYPE html><body style='margin:0'><div style='width:2000px;height:3000px'></div>")));
    const dom::Document doc = Doc();
    dom::PageMeasures m = doc.Measures();
    QCOMPARE(m.scrollHeight, 3000);
    QCOMPARE(m.scrollWidth, 2000);
    QCOMPARE(m.offsetWidth, 640);
    QCOMPARE(m.offsetHeight, 480);
    // Both offsets are reachable, because the content is larger than the view in both directions.
    doc.ScrollTo(100, 700);
    m = doc.Measures();
    QCOMPARE(m.scrollLeft, 100);
    QCOMPARE(m.scrollTop, 700);
}

void TestDocument::canonicalMarkup() {
    // The engine's own serialisation lowercases tags and attributes, quotes values, closes open
    // elements and adds tbody.
    QCOMPARE(Doc().CanonicalMarkup(QStringLiteral("<TABLE ID=o_table><TR><TD class=x>a<BR>")),
             QStringLiteral("<table id=\"o_table\"><tbody><tr><td class=\"x\">a<br></td></tr>"
                            "</tbody></table>"));
}

void TestDocument::batch() {
    const dom::Document doc = Doc();
    const dom::Element t = doc.GetElementById(QStringLiteral("o_table"));
    // The table starts with two rows, so 38 more give the 40 rows the batch writes into, indices 0
    // to 39.
    for (int i = 0; i < 38; ++i)
        t.InsertRow(-1).InsertCell(-1);
    QString markup;
    {
        // Inside the batch, writes are queued instead of sent, and lookups made in the batch give
        // handles the queued writes can use.
        dom::Batch batch(doc);
        for (int i = 0; i < 40; ++i) {
            const dom::Element cell = doc.GetElementById(QStringLiteral("o_table")).Row(i).Cell(0);
            cell.SetInnerText(QStringLiteral("cell %1").arg(i));
        }
        // The read comes after all 40 queued writes, and its markup already shows cell 39, so the
        // queue goes out ahead of the read.
        markup = t.InnerHtml(); // one round trip carries the writes and this read
        batch.Run();
    }
    QCOMPARE(t.Row(0).Cell(0).InnerHtml(), QStringLiteral("cell 0"));
    QCOMPARE(t.Row(39).Cell(0).InnerHtml(), QStringLiteral("cell 39"));
    QVERIFY(markup.contains(QLatin1String("cell 39")));
}

void TestDocument::notesTravelWithTheBatch() {
    const dom::Document doc = Doc();
    const dom::Element para = doc.GetElementById(QStringLiteral("para"));
    QJsonArray notes;
    {
        dom::Batch batch(doc);
        para.SetInnerText(QStringLiteral("one"));
        // Each note records a value at its own place in the queue, so the notes hold "one", "none"
        // and "two" in order rather than the final state three times.
        para.NoteProperty(QStringLiteral("innerHTML"));
        para.SetStyle(QStringLiteral("display"), QStringLiteral("none"));
        para.NoteStyle(QStringLiteral("display"));
        para.SetInnerText(QStringLiteral("two"));
        para.NoteProperty(QStringLiteral("innerHTML"));
        notes = doc.TakeNotes();
        batch.Run();
    }
    QCOMPARE(notes,
             QJsonArray({QStringLiteral("one"), QStringLiteral("none"), QStringLiteral("two")}));
    // A later message starts with nothing kept.
    QCOMPARE(doc.TakeNotes(), QJsonArray());
}

void TestDocument::batchStopsAtFailure() {
    const dom::Document doc = Doc();
    const dom::Element para = doc.GetElementById(QStringLiteral("para"));
    {
        dom::Batch batch(doc);
        para.SetInnerText(QStringLiteral("first"));
        // The table has only two rows, so this write fails when the batch runs. The first write
        // stays applied and the one after the failure is never made.
        doc.GetElementById(QStringLiteral("o_table")).DeleteRow(7);
        para.SetInnerText(QStringLiteral("never"));
        QVERIFY_THROWS_EXCEPTION(AutomationError, batch.Run());
    }
    QCOMPARE(para.InnerText(), QStringLiteral("first"));
    {
        // Left without Run: what it holds is dropped.
        dom::Batch batch(doc);
        para.SetInnerText(QStringLiteral("dropped"));
    }
    QCOMPARE(para.InnerText(), QStringLiteral("first"));
    {
        // After Run, writes go at once.
        dom::Batch batch(doc);
        // Once Run has returned, the batch no longer queues, so the write that follows takes
        // effect at once.
        batch.Run();
        para.SetInnerText(QStringLiteral("after run"));
    }
    QCOMPARE(para.InnerText(), QStringLiteral("after run"));
}

void TestDocument::timeOut() {
    dom::Document doc = Doc();
    // A 300 ms limit against a function that keeps the page busy for 3000 ms.
    doc.SetTimeout(300);
    try {
        doc.CallFunction(QStringLiteral("busy"), {3000});
        QFAIL("no error");
    } catch (const AutomationError& e) {
        QVERIFY2(e.Message().contains(QLatin1String("did not answer")), qPrintable(e.Message()));
    }
    // The limit is put back before the next call, whose answer must be its own echo and not the
    // late "awake".
    doc.SetTimeout(60000);
    // The late answer is dropped; the next call gets its own.
    QCOMPARE(doc.CallFunction(QStringLiteral("echo"), {QStringLiteral("next")}),
             QJsonValue(QStringLiteral("next")));
}

void TestDocument::reentryIsRefusedAndDeferred() {
    const dom::Document doc = Doc();
    QStringList events;
    // A zero-delay timer fires while CallFunction waits for busy, so the wait must run the event
    // loop. A nested call made from there is refused, and work handed to RunWhenIdle runs only
    // after the outer call has returned.
    QTimer::singleShot(0, this, [&] {
        // Arrives while the call below waits: a nested call is refused...
        try {
            doc.Title();
            events << QStringLiteral("nested call ran");
        } catch (const AutomationError&) {
            events << QStringLiteral("nested call refused");
        }
        // ...and deferred work waits for the call to end.
        dom::RunWhenIdle(this, [&] { events << QStringLiteral("deferred: ") + doc.Title(); });
    });
    QCOMPARE(doc.CallFunction(QStringLiteral("busy"), {300}), QJsonValue(QStringLiteral("awake")));
    events << QStringLiteral("call returned");
    // The deferred entry is added after the call returns, so the test waits for the third event
    // before checking the order.
    QVERIFY(QTest::qWaitFor([&] { return events.size() == 3; }, 60000));
    QCOMPARE(events,
             QStringList({QStringLiteral("nested call refused"), QStringLiteral("call returned"),
                          QStringLiteral("deferred: Forms page")}));
}

// Unlike the GUI-less capture test, this uses QTEST_MAIN, because the fixture shows a browser
// widget.
QTEST_MAIN(TestDocument)
#include "tst_Document.moc"
