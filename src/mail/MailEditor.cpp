#include "MailEditor.h"

#include "DevToolsChannel.h"
#include "LocalPictures.h"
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

// The page behind MailDocument and the window it was obtained from.
std::shared_ptr<platform::DevToolsPage> TrackedPage;
std::uint32_t TrackedWindow = 0;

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

// Reads everything the tracking step decides on at once. The caret's element is the one that
// holds the selection's range, or the body when nothing is selected.
const QString CaretScript = QStringLiteral(R"JS((() => {
    const d = document;
    const out = {ready: String(d.readyState), visibility: String(d.visibilityState),
                 title: '', chain: []};
    if (out.ready !== 'complete')
        return out;
    out.title = String(d.title);
    const s = getSelection();
    let e = d.body || d.documentElement;
    if (s && s.rangeCount > 0) {
        const n = s.getRangeAt(0).commonAncestorContainer;
        e = n.nodeType === Node.ELEMENT_NODE ? n : n.parentElement;
    }
    const text = (v) => v === undefined || v === null ? '' : String(v);
    for (let i = 0; e && i < 10000; ++i, e = e.parentElement) {
        const tag = text(e.tagName);
        out.chain.push([tag, text(e.contentEditable), text(e.id)]);
        if (tag.toUpperCase().includes('HTML'))
            break;
    }
    return out;
})())JS");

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
    // A tab keeps one document while any part of the program holds it: two would share the
    // tab's world and hand out the same element handles.
    static std::map<const platform::DevToolsPage*, std::weak_ptr<dom::Document>> documents;
    std::weak_ptr<dom::Document>& known = documents[page.get()];
    out.document = known.lock();
    if (!out.document) {
        out.document = std::make_shared<dom::Document>(std::make_shared<DevToolsChannel>(page));
        out.document->SetTimeout(EditTimeoutMs);
        known = out.document;
    }
    out.page = page;
    return true;
}

void SetMailDocument(const MailPage& page, std::uint32_t window) {
    MailDocument = page.document;
    TrackedPage = page.page;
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
        TrackedPage->EvaluateNow(true, CaretScript, RequestTimeoutMs);
    if (!reply.ok || !reply.value.isObject())
        return std::nullopt;
    const QJsonObject o = reply.value.toObject();
    CaretReads reads{o.value(QLatin1String("ready")).toString(),
                     o.value(QLatin1String("visibility")).toString(),
                     o.value(QLatin1String("title")).toString(),
                     {}};
    for (const QJsonValue& v : o.value(QLatin1String("chain")).toArray()) {
        const QJsonArray e = v.toArray();
        reads.chain.append(
            CaretAncestor{e.at(0).toString(), e.at(1).toString(), e.at(2).toString()});
    }
    return reads;
}

std::shared_ptr<dom::Element> CaretAncestorElement(int steps) {
    dom::Batch batch(*MailDocument);
    dom::Element e = MailDocument->SelectionRange().ParentElement();
    for (int i = 0; i < steps; ++i)
        e = e.ParentElement();
    batch.Run();
    return std::make_shared<dom::Element>(e);
}

bool PasteHtmlAtCaret(const QString& html) {
    const QString fragment = InlineLocalPictures(html);
    dom::Batch batch(*MailDocument);
    MailDocument->Focus();
    MailRange = std::make_shared<dom::TextRange>(MailDocument->SelectionRange());
    // The engine's own insertion: one step of the editor's undo, the selection replaced.
    return MailDocument->ExecCommand(QStringLiteral("insertHTML"), false, fragment);
}
