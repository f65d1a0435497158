#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <memory>
#include <vector>

namespace dom {

class Bridge;
class Channel;
class Handle;
class Op;

// An element of a live page (also a table row or cell), reached through the document bridge.
// Copies share the element; the page forgets it when the last copy is gone. Every read waits
// for the page's answer; a failure raises AutomationError with the engine's message, and a
// handle whose page has been replaced fails that way too.
class Element {
public:
    QString InnerHtml() const;
    void SetInnerHtml(const QString& html) const;
    QString OuterHtml() const;
    QString InnerText() const;
    // Line breaks in `text` become line breaks on the page.
    void SetInnerText(const QString& text) const;
    QString Id() const;
    // Upper case for HTML elements, as the engine reports it.
    QString TagName() const;
    QString ContentEditable() const;
    QString Value() const;
    void SetValue(const QString& value) const;

    // Any other property by its script name, for example "src" (the resolved address, while
    // the markup keeps the attribute as written) or "scrollHeight".
    QJsonValue Property(const QString& name) const;
    void SetProperty(const QString& name, const QJsonValue& value) const;

    // The attribute as written in the markup; empty when it is missing.
    QString GetAttribute(const QString& name) const;
    void SetAttribute(const QString& name, const QString& value) const;

    // A property of the element's inline style by its script name ("display", "height",
    // "backgroundImage", "cssText"...). A background image reads back as url("...").
    QString Style(const QString& property) const;
    void SetStyle(const QString& property, const QString& value) const;

    Element ParentElement() const;

    // Reads that travel inside a Batch: the page keeps the property's (or the inline style
    // property's) value now and hands every kept value back, in order, with
    // Document::TakeNotes() in the same message. Many reads then cost one round trip.
    void NoteProperty(const QString& name) const;
    void NoteStyle(const QString& property) const;

    // A table's rows (`rows.length`, `rows.item(i)`, `insertRow(i)`, `deleteRow(i)`), and a
    // row's cells likewise; -1 inserts at the end.
    int RowCount() const;
    Element Row(int index) const;
    Element InsertRow(int index = -1) const;
    void DeleteRow(int index) const;
    int CellCount() const;
    Element Cell(int index) const;
    Element InsertCell(int index = -1) const;
    void DeleteCell(int index) const;

private:
    friend class Document;
    friend class TextRange;
    Element(std::shared_ptr<Bridge> bridge, qint64 id);
    QJsonValue Get(const QString& property) const;
    void Set(const QString& property, const QJsonValue& value) const;
    Element Child(const QString& collection, int index) const;
    Element Made(const char* op, int index) const;

    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<const Handle> handle_;
};

// A stretch of the document, made from its selection.
class TextRange {
public:
    // The element that holds the whole range (the caret's element for a caret).
    Element ParentElement() const;
    // Replaces the range by `html` (its scripts do not run) and leaves the caret after it.
    void PasteHtml(const QString& html) const;

private:
    friend class Document;
    TextRange(std::shared_ptr<Bridge> bridge, qint64 id);
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<const Handle> handle_;
};

// The page's scroll size and position and the size of its visible area, in pixels.
struct PageMeasures {
    int scrollWidth = 0;
    int scrollHeight = 0;
    int scrollLeft = 0;
    int scrollTop = 0;
    int offsetWidth = 0;
    int offsetHeight = 0;
};

// The current document of one page: after the page navigates, the same Document reaches the
// new one (while handles made before fail).
class Document {
public:
    explicit Document(std::shared_ptr<Channel> channel);

    // Ids match without regard to letter case; when no element carries the id, the first
    // element with that name is taken. None raises AutomationError.
    Element GetElementById(const QString& id) const;
    Element Body() const;
    // The document's elements of one tag name (`all.tags`), in document order.
    std::vector<Element> Tags(const QString& tagName) const;
    std::vector<Element> Images() const;
    QString Title() const;
    QString ReadyState() const;
    QString Url() const;

    // A form's field by their names, as the page's window reaches them (`Formdatabase.cellid`).
    Element FormField(const QString& form, const QString& field) const;
    // Calls the page's own script function `name` with `args` and returns its result (a text,
    // number or boolean; null for none).
    QJsonValue CallFunction(const QString& name, const QJsonArray& args = {}) const;
    bool ExecCommand(const QString& command, bool showUi, const QString& value) const;
    // The selection's range; a collapsed range at the start of the body when nothing is selected.
    TextRange SelectionRange() const;
    void Focus() const;
    void ScrollTo(int x, int y) const;
    PageMeasures Measures() const;

    // The values kept by NoteProperty and NoteStyle since the batch's message began.
    QJsonArray TakeNotes() const;

    // `html` as the engine writes it back (quotes, letter case, implied end tags), so that
    // textual replacements on markup read from the page can be spelled the engine's way.
    QString CanonicalMarkup(const QString& html) const;

    // How long a call waits for the page (10 s unless set).
    void SetTimeout(int milliseconds);

private:
    friend class Batch;
    QString DocumentText(const char* property) const;
    Element Found(Op op) const;
    std::vector<Element> Collected(const Op& op) const;

    std::shared_ptr<Bridge> bridge_;
};

// Writes made while a Batch is open travel together: they go with the next read, or with
// Run(), in one round trip. Elements found meanwhile are found in the same message. A failing
// write stops the rest and is reported by the read or Run() that carried it. Run() ends the
// batch (later writes go at once); a batch left without Run() (say, by an exception) drops
// what it still holds. Within an outer batch, an inner one's writes wait for the outer's Run().
class Batch {
public:
    explicit Batch(const Document& document);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void Run();

private:
    std::shared_ptr<Bridge> bridge_;
    bool open_ = true;
};

} // namespace dom
