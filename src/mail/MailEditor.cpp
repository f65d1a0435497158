#include "MailEditor.h"

#include "DevToolsChannel.h"
#include "MailScript.h"
#include "dom/AutomationError.h"
#include "dom/CallGuard.h"
#include "dom/Document.h"
#include "mail/TrackingState.h"
#include "platform/DevToolsConnection.h"
#include "platform/DevToolsEndpoint.h"
#include "platform/EventWait.h"
#include "platform/WindowSystem.h"
#include "store/Globals.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <map>

namespace {

// A hung editor costs at most this per document request, and per notice-time read.
constexpr int RequestTimeoutMs = 1000;
// Edits of a large mail page may take longer than a read.
constexpr int EditTimeoutMs = 5000;

// The page behind MailDocument, the frame of that page it is the document of (empty: the top
// one) and the window it was obtained from.
std::shared_ptr<platform::DevToolsPage> TrackedPage;
QString TrackedFrame;
std::uint32_t TrackedWindow = 0;

// A tab's frame keeps one document while any part of the program holds it: two would share
// the frame's world and hand out the same element handles.
std::shared_ptr<dom::Document> DocumentOf(const std::shared_ptr<platform::DevToolsPage>& page,
                                          const QString& frameId) {
    static std::map<std::pair<const platform::DevToolsPage*, QString>, std::weak_ptr<dom::Document>>
        documents;
    std::weak_ptr<dom::Document>& known = documents[{page.get(), frameId}];
    std::shared_ptr<dom::Document> document = known.lock();
    if (!document) {
        document =
            std::make_shared<dom::Document>(std::make_shared<DevToolsChannel>(page, frameId));
        document->SetTimeout(EditTimeoutMs);
        known = document;
    }
    return document;
}

// The DevTools id of the focused frame of the tracked page, named in the page for the next
// reads; empty when it cannot be had.
QString NameFocusedFrame() {
    platform::ScriptOptions asObject;
    asObject.returnObject = true;
    const platform::ScriptReply element = TrackedPage->EvaluateNow(
        true, QStringLiteral("globalThis.stelvaroMail ? stelvaroMail.focusedFrame() : null"),
        RequestTimeoutMs, asObject);
    const QString objectId = element.value.toString();
    if (!element.ok || objectId.isEmpty())
        return QString();
    const QList<platform::DevToolsReply> replies = TrackedPage->CallAll(
        {{QStringLiteral("DOM.describeNode"), {{QLatin1String("objectId"), objectId}}},
         {QStringLiteral("Runtime.releaseObject"), {{QLatin1String("objectId"), objectId}}}},
        RequestTimeoutMs);
    const QString frameId = replies.first()
                                .result.value(QLatin1String("node"))
                                .toObject()
                                .value(QLatin1String("frameId"))
                                .toString();
    if (frameId.isEmpty() || !CallMailScript(*TrackedPage, QStringLiteral("nameFocusedFrame"),
                                             {frameId}, RequestTimeoutMs)
                                  .value.toBool())
        return QString();
    return frameId;
}

// The kernel's socket tables take milliseconds to read, and a notice may come every 30 ms:
// what a browser process serves is looked up again only after a while, or when the process
// is not the one seen before (same number, another start).
constexpr int EndpointFreshMs = 2000;

QByteArray ProcessStart(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    // The fields after the command name in parentheses; the start time is the 20th of them.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

std::optional<platform::DevToolsEndpoint> EndpointOf(qint64 pid) {
    struct Known {
        QByteArray start;
        QDeadlineTimer fresh;
        std::optional<platform::DevToolsEndpoint> endpoint;
    };
    static QHash<qint64, Known> known;
    if (pid <= 0)
        return std::nullopt;
    const QByteArray start = ProcessStart(pid);
    const auto found = known.constFind(pid);
    if (found != known.constEnd() && found->start == start && !found->fresh.hasExpired())
        return found->endpoint;
    if (known.size() > 64)
        known.clear();
    Known fresh{start, QDeadlineTimer(EndpointFreshMs), platform::FindDevToolsEndpoint(pid)};
    known.insert(pid, fresh);
    return fresh.endpoint;
}

} // namespace

bool IsEditorWindow(std::uint32_t handle) {
    platform::WindowSystem* windows = platform::DesktopWindows();
    if (!windows || !handle)
        return false;
    const QString role = windows->Role(handle);
    if (role != QLatin1String("browser") && role != QLatin1String("pop-up"))
        return false;
    return EndpointOf(windows->ProcessId(handle)).has_value();
}

bool GetDocumentFromWindow(std::uint32_t handle, MailPage& out) {
    platform::WindowSystem* windows = platform::DesktopWindows();
    if (!windows)
        return false;
    const QDeadlineTimer deadline(RequestTimeoutMs);
    const auto endpoint = EndpointOf(windows->ProcessId(handle));
    if (!endpoint)
        return false;
    dom::CallScope call;
    const auto browser = platform::DevToolsConnection::To(*endpoint, platform::Remaining(deadline));
    if (!browser)
        return false;
    auto page = platform::DevToolsPage::ShownIn(
        browser, windows->Geometry(handle), windows->Title(handle), platform::Remaining(deadline));
    if (!page)
        return false;
    out.document = DocumentOf(page, QString());
    out.page = page;
    return true;
}

void SetMailDocument(const MailPage& page, std::uint32_t window) {
    MailDocument = page.document;
    TrackedPage = page.page;
    TrackedFrame.clear();
    TrackedWindow = window;
}

bool wf_isoe() {
    return MailDocument && TrackedWindow == EditorWindow && IsEditorWindow(EditorWindow);
}

bool MailPageAttached() {
    return TrackedPage && TrackedPage->IsAttached();
}

std::optional<CaretReads> ReadCaret() {
    if (!TrackedPage)
        return std::nullopt;
    dom::CallScope call;
    const platform::ScriptReply reply =
        CallMailScript(*TrackedPage, QStringLiteral("read"), {}, RequestTimeoutMs);
    if (!reply.ok || !reply.value.isObject())
        return std::nullopt;
    const QJsonObject o = reply.value.toObject();
    CaretReads reads{
        o.value(QLatin1String("ready")).toString(), o.value(QLatin1String("visibility")).toString(),
        o.value(QLatin1String("title")).toString(), {},
        o.value(QLatin1String("framed")).toBool(),  o.value(QLatin1String("frame")).toString()};
    for (const QJsonValue& v : o.value(QLatin1String("chain")).toArray()) {
        const QJsonArray e = v.toArray();
        reads.chain.append(
            CaretAncestor{e.at(0).toString(), e.at(1).toString(), e.at(2).toString()});
    }
    return reads;
}

bool FollowCaretFrame(const CaretReads& reads) {
    if (!TrackedPage)
        return false;
    if (reads.framed == !TrackedFrame.isEmpty() && reads.frame == TrackedFrame)
        return true;
    QString frameId;
    if (reads.framed) {
        dom::CallScope call;
        frameId = reads.frame.isEmpty() ? NameFocusedFrame() : reads.frame;
        if (frameId.isEmpty())
            return false;
    }
    MailDocument = DocumentOf(TrackedPage, frameId);
    TrackedFrame = frameId;
    return true;
}

platform::DevToolsPage* TrackedMailPage() {
    return TrackedPage.get();
}

std::shared_ptr<dom::Element> CaretAncestorElement(int steps) {
    dom::Batch batch(*MailDocument);
    dom::Element e = MailDocument->SelectionRange().ParentElement();
    for (int i = 0; i < steps; ++i)
        e = e.ParentElement();
    batch.Run();
    return std::make_shared<dom::Element>(e);
}

std::shared_ptr<dom::Element> MailEditingHost() {
    if (TrackedPage)
        CallMailScript(*TrackedPage, QStringLiteral("restore"), {}, RequestTimeoutMs);
    dom::Element e = MailDocument->SelectionRange().ParentElement();
    std::optional<dom::Element> host;
    for (int i = 0; i < 10000; ++i) {
        if (!e.Property(QStringLiteral("isContentEditable")).toBool())
            break;
        host = e;
        if (e.TagName() == QLatin1String("BODY"))
            break;
        e = e.ParentElement();
    }
    if (!host)
        throw dom::AutomationError(QStringLiteral("The mail's caret is in no editable area"));
    return std::make_shared<dom::Element>(*host);
}

bool PasteHtmlAtCaret(const QString& html) {
    dom::Batch batch(*MailDocument);
    MailDocument->Focus();
    MailRange = std::make_shared<dom::TextRange>(MailDocument->SelectionRange());
    // The engine's own insertion: one step of the editor's undo, the selection replaced.
    return MailDocument->ExecCommand(QStringLiteral("insertHTML"), false, html);
}
