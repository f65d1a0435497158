#include "EditorInput.h"

#include "MailEditor.h"
#include "MailScript.h"
#include "dom/CallGuard.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Each step may wait for the browser to read a large clipboard or file.
constexpr int StepTimeoutMs = 5000;
// How long a page that took the paste or drop is given to change its editor (an upload).
constexpr int PasteSettleMs = 1000;
constexpr int DropSettleMs = 3000;

bool Prepare(platform::DevToolsPage& page, const QString& kind, const QString& expected,
             QJsonValue* point = nullptr) {
    const platform::ScriptReply reply =
        CallMailScript(page, QStringLiteral("prepare"), {kind, expected}, StepTimeoutMs);
    if (point)
        *point = reply.value;
    return reply.ok && (reply.value.isArray() || reply.value.toBool());
}

// What the page did with the paste or drop, waiting at most `waitMs` for its editor to change.
struct Outcome {
    bool taken = false;
    bool changed = false;
};

Outcome Settled(platform::DevToolsPage& page, int waitMs) {
    const platform::ScriptReply reply =
        CallMailScript(page, QStringLiteral("check"), {waitMs}, waitMs + StepTimeoutMs, true);
    const QJsonObject o = reply.value.toObject();
    return {reply.ok && o.value(QLatin1String("taken")).toBool(),
            reply.ok && o.value(QLatin1String("changed")).toBool()};
}

bool AllOk(const QList<platform::DevToolsReply>& replies) {
    for (const auto& r : replies)
        if (!r.ok)
            return false;
    return true;
}

} // namespace

bool PasteClipboardIntoMail(const QString& html) {
    platform::DevToolsPage* page = TrackedMailPage();
    if (!page)
        return false;
    dom::CallScope call;
    if (!Prepare(*page, QStringLiteral("paste"), html))
        return false;
    QJsonObject key{{QLatin1String("key"), QStringLiteral("v")},
                    {QLatin1String("code"), QStringLiteral("KeyV")},
                    {QLatin1String("windowsVirtualKeyCode"), 86},
                    {QLatin1String("modifiers"), 2}}; // Ctrl
    QJsonObject down = key;
    down.insert(QLatin1String("type"), QStringLiteral("keyDown"));
    down.insert(QLatin1String("commands"), QJsonArray{QStringLiteral("paste")});
    key.insert(QLatin1String("type"), QStringLiteral("keyUp"));
    if (!AllOk(page->CallAll({{QStringLiteral("Input.dispatchKeyEvent"), down},
                              {QStringLiteral("Input.dispatchKeyEvent"), key}},
                             StepTimeoutMs)))
        return false;
    const Outcome outcome = Settled(*page, PasteSettleMs);
    return outcome.taken && outcome.changed;
}

bool DropFileIntoMail(const QString& path) {
    platform::DevToolsPage* page = TrackedMailPage();
    if (!page)
        return false;
    dom::CallScope call;
    QJsonValue point;
    if (!Prepare(*page, QStringLiteral("drop"), QString(), &point) || !point.isArray())
        return false;
    const QJsonObject data{{QLatin1String("items"), QJsonArray()},
                           {QLatin1String("files"), QJsonArray{path}},
                           {QLatin1String("dragOperationsMask"), 1}}; // copy
    QList<QPair<QString, QJsonObject>> drag;
    for (const char* type : {"dragEnter", "dragOver", "drop"})
        drag.append({QStringLiteral("Input.dispatchDragEvent"),
                     {{QLatin1String("type"), QLatin1String(type)},
                      {QLatin1String("x"), point.toArray().at(0)},
                      {QLatin1String("y"), point.toArray().at(1)},
                      {QLatin1String("data"), data}}});
    if (!AllOk(page->CallAll(drag, StepTimeoutMs)))
        return false;
    // A page that took the file may still be uploading it: the picture is the page's now, and
    // a copy of ours beside it would put it into the mail twice.
    return Settled(*page, DropSettleMs).taken;
}

bool SelectLetterPlace(const QString& blockId) {
    platform::DevToolsPage* page = TrackedMailPage();
    if (!page)
        return false;
    dom::CallScope call;
    const platform::ScriptReply reply =
        CallMailScript(*page, QStringLiteral("selectLetterPlace"), {blockId}, StepTimeoutMs);
    return reply.ok && reply.value.toBool();
}
