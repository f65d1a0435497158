/*
 * Gives the program element, text range and document objects whose calls become ops on one shared
 * Bridge. Each object that names a page object holds a Handle, whose id is released when the last
 * copy of that object goes. A method that finds or makes an object reserves an id and queues the
 * op that fills it, so nothing waits for the page until a value is read. Reads go through Read and
 * so send whatever is queued. Batch makes nested groups of writes travel as one message at the
 * outermost Run, or drops them when it is never called.
 */
#include "Document.h"
#include "Bridge.h"

#include "ScriptText.h"

#include <QJsonObject>

namespace dom {

// One id the page keeps an object under; the page forgets it when the last copy goes.
class Handle {
public:
    Handle(std::shared_ptr<Bridge> bridge, qint64 handleId)
        : id(handleId), bridge_(std::move(bridge)) {}
    // Release only records the id; the page forgets it with the next message the bridge sends.
    ~Handle() { bridge_->Release(id); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    const qint64 id;

private:
    std::shared_ptr<Bridge> bridge_;
};

// Element

Element::Element(std::shared_ptr<Bridge> bridge, qint64 id)
    : bridge_(bridge), handle_(std::make_shared<const Handle>(std::move(bridge), id)) {}

// A read: the op is sent at once, together with any writes a batch has queued.
QJsonValue Element::Get(const QString& property) const {
    return bridge_->Read(Op("get") << handle_->id << property);
}

// A write: inside a batch it waits for the next message.
void Element::Set(const QString& property, const QJsonValue& value) const {
    bridge_->Write(Op("set") << handle_->id << property << value);
}

QString Element::InnerHtml() const {
    return Get(QStringLiteral("innerHTML")).toString();
}
void Element::SetInnerHtml(const QString& html) const {
    Set(QStringLiteral("innerHTML"), html);
}
QString Element::OuterHtml() const {
    return Get(QStringLiteral("outerHTML")).toString();
}
QString Element::InnerText() const {
    return Get(QStringLiteral("innerText")).toString();
}
void Element::SetInnerText(const QString& text) const {
    Set(QStringLiteral("innerText"), text);
}
QString Element::Id() const {
    return Get(QStringLiteral("id")).toString();
}
QString Element::TagName() const {
    return Get(QStringLiteral("tagName")).toString();
}
QString Element::ContentEditable() const {
    return Get(QStringLiteral("contentEditable")).toString();
}
QString Element::Value() const {
    return Get(QStringLiteral("value")).toString();
}
void Element::SetValue(const QString& value) const {
    Set(QStringLiteral("value"), value);
}

QJsonValue Element::Property(const QString& name) const {
    return Get(name);
}
void Element::SetProperty(const QString& name, const QJsonValue& value) const {
    Set(name, value);
}

QString Element::GetAttribute(const QString& name) const {
    return bridge_->Read(Op("aget") << handle_->id << name).toString();
}

void Element::SetAttribute(const QString& name, const QString& value) const {
    bridge_->Write(Op("aset") << handle_->id << name << value);
}

QString Element::Style(const QString& property) const {
    return bridge_->Read(Op("sget") << handle_->id << property).toString();
}

void Element::SetStyle(const QString& property, const QString& value) const {
    bridge_->Write(Op("sset") << handle_->id << property << value);
}

void Element::NoteProperty(const QString& name) const {
    bridge_->Write(Op("note") << handle_->id << name);
}

void Element::NoteStyle(const QString& property) const {
    bridge_->Write(Op("snote") << handle_->id << property);
}

Element Element::ParentElement() const {
    // The id is reserved before the op is queued and is carried inside it, so the returned element
    // can be used in later ops of the same message.
    const qint64 id = bridge_->Reserve();
    bridge_->Write(Op("parent") << handle_->id << id);
    return Element(bridge_, id);
}

Element Element::Child(const QString& collection, int index) const {
    const qint64 id = bridge_->Reserve();
    bridge_->Write(Op("item") << handle_->id << collection << index << id);
    return Element(bridge_, id);
}

// Shared by InsertRow and InsertCell: the op name, the index, then the new id.
Element Element::Made(const char* op, int index) const {
    const qint64 id = bridge_->Reserve();
    bridge_->Write(Op(op) << handle_->id << index << id);
    return Element(bridge_, id);
}

// A count that is not a number reads as 0.
int Element::RowCount() const {
    return bridge_->Read(Op("count") << handle_->id << QStringLiteral("rows")).toInt();
}

Element Element::Row(int index) const {
    return Child(QStringLiteral("rows"), index);
}
Element Element::InsertRow(int index) const {
    return Made("insertRow", index);
}

void Element::DeleteRow(int index) const {
    bridge_->Write(Op("deleteRow") << handle_->id << index);
}

int Element::CellCount() const {
    return bridge_->Read(Op("count") << handle_->id << QStringLiteral("cells")).toInt();
}

Element Element::Cell(int index) const {
    return Child(QStringLiteral("cells"), index);
}
Element Element::InsertCell(int index) const {
    return Made("insertCell", index);
}

void Element::DeleteCell(int index) const {
    bridge_->Write(Op("deleteCell") << handle_->id << index);
}

// TextRange

TextRange::TextRange(std::shared_ptr<Bridge> bridge, qint64 id)
    : bridge_(bridge), handle_(std::make_shared<const Handle>(std::move(bridge), id)) {}

Element TextRange::ParentElement() const {
    const qint64 id = bridge_->Reserve();
    bridge_->Write(Op("rangeParent") << handle_->id << id);
    return Element(bridge_, id);
}

void TextRange::PasteHtml(const QString& html) const {
    bridge_->Write(Op("paste") << handle_->id << html);
}

// Document

Document::Document(std::shared_ptr<Channel> channel)
    : bridge_(std::make_shared<Bridge>(std::move(channel))) {}

// The reserved id goes last in the op: GetElementById("x") queues "byId" with "x" and then the new
// id.
Element Document::Found(Op op) const {
    const qint64 id = bridge_->Reserve();
    bridge_->Write(op << id);
    return Element(bridge_, id);
}

// The page answers with the ids it filled, so no id is reserved here; Send keeps nextId_ at or
// above the page's "n". Each id becomes an Element whose Handle releases it later.
std::vector<Element> Document::Collected(const Op& op) const {
    std::vector<Element> elements;
    const QJsonArray ids = bridge_->Read(op).toArray();
    elements.reserve(ids.size());
    for (const QJsonValue& id : ids)
        elements.push_back(Element(bridge_, qint64(id.toDouble())));
    return elements;
}

Element Document::GetElementById(const QString& id) const {
    return Found(std::move(Op("byId") << id));
}

Element Document::Body() const {
    return Found(Op("body"));
}

std::vector<Element> Document::Tags(const QString& tagName) const {
    return Collected(Op("tags") << tagName);
}

std::vector<Element> Document::Images() const {
    return Collected(Op("images"));
}

QString Document::DocumentText(const char* property) const {
    return bridge_->Read(Op("doc") << QString::fromLatin1(property)).toString();
}

QString Document::Title() const {
    return DocumentText("title");
}
QString Document::ReadyState() const {
    return DocumentText("readyState");
}
QString Document::Url() const {
    return DocumentText("URL");
}

Element Document::FormField(const QString& form, const QString& field) const {
    return Found(std::move(Op("field") << form << field));
}

QJsonValue Document::CallFunction(const QString& name, const QJsonArray& args) const {
    return bridge_->CallPage(name, args);
}

// A reply that is not a boolean reads as false.
bool Document::ExecCommand(const QString& command, bool showUi, const QString& value) const {
    return bridge_->Read(Op("exec") << command << showUi << value).toBool();
}

TextRange Document::SelectionRange() const {
    const qint64 id = bridge_->Reserve();
    bridge_->Write(Op("range") << id);
    return TextRange(bridge_, id);
}

void Document::Focus() const {
    bridge_->Write(Op("focus"));
}

void Document::ScrollTo(int x, int y) const {
    bridge_->Write(Op("scroll") << x << y);
}

// A missing measure reads as 0.
PageMeasures Document::Measures() const {
    const QJsonObject m = bridge_->Read(Op("measures")).toObject();
    const auto get = [&m](const char* name) {
        return m.value(QLatin1String(name)).toInt();
    };
    return {get("scrollWidth"), get("scrollHeight"), get("scrollLeft"),
            get("scrollTop"),   get("offsetWidth"),  get("offsetHeight")};
}

QJsonArray Document::TakeNotes() const {
    return bridge_->Read(Op("notes")).toArray();
}

QString Document::CanonicalMarkup(const QString& html) const {
    return bridge_->Read(Op("canonical") << html).toString();
}

// Holds for every Element and TextRange sharing this bridge, from its next call on.
void Document::SetTimeout(int milliseconds) {
    bridge_->timeoutMs = milliseconds;
}

// Batch

Batch::Batch(const Document& document) : bridge_(document.bridge_) {
    bridge_->OpenBatch();
}

// Without Run, closing the outermost batch drops everything queued, so writes of a batch left by
// an exception never reach the page. An inner batch left this way only closes its level, and its
// writes stay queued for the outer one.
Batch::~Batch() {
    if (!open_)
        return;
    bridge_->CloseBatch();
    if (!bridge_->InBatch())
        bridge_->DropQueued();
}

// Closes only once: open_ false also makes the destructor do nothing. With two nested batches the
// inner Run only closes its level, and the outer Run sends all the queued writes.
void Batch::Run() {
    if (!open_)
        return;
    open_ = false;
    bridge_->CloseBatch();
    if (!bridge_->InBatch())
        bridge_->Flush();
}

} // namespace dom
