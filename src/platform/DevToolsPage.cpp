/*
 * Wraps one browser tab attached over a shared DevToolsConnection and runs scripts in it. ShownIn
 * lists page targets and asks for all their window bounds in one batch. It keeps the tabs matching
 * the given bounds, attaches to them or reuses a live page from the process-wide Attached
 * registry, and then narrows them by visibility and window title. Evaluate runs a script directly
 * in the main world, or first gets a per-frame isolated world through WithWorld, which caches its
 * context in worlds_. Detaching or closing the connection clears the session id, after which every
 * call answers at once with an error.
 */
#include "DevToolsPage.h"

#include "EventWait.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QPointer>
#include <algorithm>
#include <map>

namespace platform {

namespace {

// Passed as worldName each time an isolated world is made, so every world this code creates
// carries the same name.
const QString WorldName = QStringLiteral("stelvaro");

// A missing or non-string key gives an empty string, which callers treat as no match.
QString Text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}

// The tabs attached so far, so that coming back to a window reuses its session.
std::map<QString, std::weak_ptr<DevToolsPage>>& Attached() {
    // Holds weak pointers so the registry never keeps a page alive; an entry of a destroyed page
    // stays as an expired pointer until that target is attached again.
    static std::map<QString, std::weak_ptr<DevToolsPage>> pages;
    return pages;
}

// With object set, the answer is the remote object id, since returnByValue was off; otherwise it
// is the serialised value. A reply without that field gives null.
ScriptReply ToScriptReply(const DevToolsReply& reply, bool object) {
    if (!reply.ok)
        return ScriptReply{false, {}, reply.error};
    // A script that throws gives null, like one without a value.
    if (reply.result.contains(QLatin1String("exceptionDetails")))
        return ScriptReply{true, QJsonValue::Null, {}};
    const QJsonObject result = reply.result.value(QLatin1String("result")).toObject();
    if (object)
        return ScriptReply{true,
                           result.contains(QLatin1String("objectId"))
                               ? result.value(QLatin1String("objectId"))
                               : QJsonValue(QJsonValue::Null),
                           {}};
    return ScriptReply{true,
                       result.contains(QLatin1String("value"))
                           ? result.value(QLatin1String("value"))
                           : QJsonValue(QJsonValue::Null),
                       {}};
}

} // namespace

std::shared_ptr<DevToolsPage>
DevToolsPage::ShownIn(const std::shared_ptr<DevToolsConnection>& browser, const QRect& bounds,
                      const QString& windowTitle, int timeoutMs) {
    // One deadline covers every round trip below; Remaining hands each later call what is left, at
    // least 1 ms.
    const QDeadlineTimer deadline(timeoutMs);
    const DevToolsReply targets =
        browser->Call(QStringLiteral("Target.getTargets"), {}, QString(), timeoutMs);
    if (!targets.ok)
        return nullptr;
    QList<QJsonObject> tabs;
    QList<DevToolsConnection::Command> windowQueries;
    // Only targets of type page are tabs; targets of other types are skipped.
    for (const QJsonValue& t : targets.result.value(QLatin1String("targetInfos")).toArray()) {
        const QJsonObject info = t.toObject();
        if (Text(info, "type") != QLatin1String("page"))
            continue;
        tabs.append(info);
        windowQueries.append({QStringLiteral("Browser.getWindowForTarget"),
                              {{QLatin1String("targetId"), Text(info, "targetId")}},
                              QString()});
    }
    // The window queries go out together and are answered in one wait; replies are read by index
    // in the same order as tabs.
    const QList<DevToolsReply> windows = browser->CallAll(windowQueries, Remaining(deadline));
    QList<QJsonObject> candidates;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QJsonObject b = windows[i].result.value(QLatin1String("bounds")).toObject();
        const QRect tabBounds(
            b.value(QLatin1String("left")).toInt(), b.value(QLatin1String("top")).toInt(),
            b.value(QLatin1String("width")).toInt(), b.value(QLatin1String("height")).toInt());
        // Bounds must match exactly, e.g. a window at 100,50 of 1280x800 matches only QRect(100,
        // 50, 1280, 800); a failed query is excluded by the ok test.
        if (windows[i].ok && tabBounds == bounds)
            candidates.append(tabs[i]);
    }

    std::vector<std::shared_ptr<DevToolsPage>> pages;
    for (const QJsonObject& info : candidates) {
        const QString id = Text(info, "targetId");
        // operator[] inserts an empty weak pointer for an unseen id, so lock() gives null there. A
        // known page is reused only while it is attached on this same connection, because a
        // session id belongs to one connection.
        auto known = Attached()[id].lock();
        if (known && known->IsAttached() && known->browser_ == browser) {
            pages.push_back(known);
            continue;
        }
        const DevToolsReply attached =
            browser->Call(QStringLiteral("Target.attachToTarget"),
                          {{QLatin1String("targetId"), id}, {QLatin1String("flatten"), true}},
                          QString(), Remaining(deadline));
        if (!attached.ok)
            continue;
        // The constructor is private, so make_shared cannot reach it. The returned shared pointers
        // own the page, and the registry keeps only a weak reference.
        std::shared_ptr<DevToolsPage> page(
            new DevToolsPage(browser, id, Text(attached.result, "sessionId")));
        Attached()[id] = page;
        pages.push_back(page);
    }
    if (pages.size() > 1) {
        // Tabs of one window share its bounds: only the shown one is visible.
        std::vector<std::shared_ptr<DevToolsPage>> visible;
        // A page whose script fails or times out gives null and counts as not visible; if no page
        // answers "visible", all of them are kept.
        for (const auto& page : pages)
            if (page->EvaluateNow(false, QStringLiteral("document.visibilityState"),
                                  Remaining(deadline))
                    .value.toString() == QLatin1String("visible"))
                visible.push_back(page);
        if (!visible.empty())
            pages = visible;
    }
    if (pages.size() > 1) {
        // Windows of equal bounds: the window's title carries its shown tab's title.
        for (const auto& page : pages) {
            // Every page was attached from candidates, so its target info is found here.
            const auto info = std::find_if(candidates.begin(), candidates.end(), [&](auto& c) {
                return Text(c, "targetId") == page->TargetId();
            });
            const QString title = Text(*info, "title");
            // A prefix test, because the window title may carry more text after the tab's title,
            // e.g. "Inbox - Browser" starts with "Inbox".
            if (!title.isEmpty() && windowTitle.startsWith(title))
                return page;
        }
    }
    // When neither visibility nor title settles it, the first remaining page is taken.
    return pages.empty() ? nullptr : pages.front();
}

DevToolsPage::DevToolsPage(std::shared_ptr<DevToolsConnection> browser, QString targetId,
                           QString sessionId)
    : browser_(std::move(browser)), targetId_(std::move(targetId)),
      sessionId_(std::move(sessionId)) {
    // Using this page as the receiver ends both connections when the page is destroyed. Clearing
    // sessionId_ makes IsAttached false, so later calls fail at once.
    connect(browser_.get(), &DevToolsConnection::Event, this,
            [this](const QString& method, const QJsonObject& params, const QString&) {
                if (method == QLatin1String("Target.detachedFromTarget") &&
                    Text(params, "sessionId") == sessionId_)
                    sessionId_.clear();
            });
    connect(browser_.get(), &DevToolsConnection::Closed, this, [this] { sessionId_.clear(); });
}

DevToolsPage::~DevToolsPage() {
    // The detach is sent without waiting, and its reply is ignored because the page is gone by
    // then.
    if (IsAttached() && browser_->IsOpen())
        browser_->Send(QStringLiteral("Target.detachFromTarget"),
                       {{QLatin1String("sessionId"), sessionId_}}, QString(),
                       [](const DevToolsReply&) {});
}

void DevToolsPage::Evaluate(bool isolated, const QString& script,
                            std::function<void(const ScriptReply&)> done,
                            const ScriptOptions& options) {
    if (!IsAttached()) {
        done(ScriptReply{false, {}, QStringLiteral("The mail page has been closed")});
        return;
    }
    // A main-world run sends no contextId and so reaches only the top document, which is why a
    // frame id cannot be honoured there.
    if (!isolated && !options.frameId.isEmpty()) {
        done(ScriptReply{false, {}, QStringLiteral("A frame's own scripts are not reached")});
        return;
    }
    if (!isolated) {
        // Context 0 sends no contextId, and retry is off because there is no cached world to
        // rebuild.
        EvaluateIn(0, false, script, std::move(done), options);
        return;
    }
    // The QPointer lets the world callback notice that the page was destroyed while
    // Page.createIsolatedWorld was pending, and still call done once with an error.
    QPointer<DevToolsPage> self(this);
    WithWorld(options.frameId, [self, script, done, options](int context, const QString& error) {
        if (!self)
            done(ScriptReply{false, {}, QStringLiteral("The mail page has been closed")});
        else if (!context)
            done(ScriptReply{false, {}, error});
        else
            self->EvaluateIn(context, true, script, done, options);
    });
}

void DevToolsPage::EvaluateIn(int context, bool retry, const QString& script,
                              std::function<void(const ScriptReply&)> done,
                              const ScriptOptions& options) {
    // returnByValue is the inverse of returnObject, so the reply carries either the serialised
    // value or a remote object id. silent keeps a thrown exception from being reported or pausing
    // execution.
    QJsonObject params{{QLatin1String("expression"), script},
                       {QLatin1String("returnByValue"), !options.returnObject},
                       {QLatin1String("awaitPromise"), options.awaitPromise},
                       {QLatin1String("silent"), true}};
    if (context)
        params.insert(QLatin1String("contextId"), context);
    QPointer<DevToolsPage> self(this);
    browser_->Send(QStringLiteral("Runtime.evaluate"), params, sessionId_,
                   [self, context, retry, script, done, options](const DevToolsReply& reply) {
                       // A document that replaced the frame's took the program's world with it:
                       // make the world again in the new one and run the script there, once.
                       if (!reply.ok && retry && self &&
                           self->worlds_.value(options.frameId) == context &&
                           reply.error.contains(QLatin1String("context"), Qt::CaseInsensitive)) {
                           // Dropping the stale entry makes WithWorld create a world in the new
                           // document; going through Evaluate repeats the attached check first.
                           self->worlds_.remove(options.frameId);
                           self->Evaluate(true, script, done, options);
                           return;
                       }
                       done(ToScriptReply(reply, options.returnObject));
                   });
}

void DevToolsPage::WithWorld(const QString& frameId,
                             std::function<void(int, const QString&)> then) {
    // QHash::value gives 0 for a frame with no entry, and 0 is taken to mean no world yet.
    if (const int known = worlds_.value(frameId)) {
        then(known, QString());
        return;
    }
    QPointer<DevToolsPage> self(this);
    // An empty frame id stands for the top frame, whose frame id is the page's target id; the
    // cache still keys it under "".
    browser_->Send(QStringLiteral("Page.createIsolatedWorld"),
                   {{QLatin1String("frameId"), frameId.isEmpty() ? targetId_ : frameId},
                    {QLatin1String("worldName"), WorldName},
                    {QLatin1String("grantUniveralAccess"), false}},
                   sessionId_, [self, frameId, then](const DevToolsReply& reply) {
                       const int context =
                           reply.result.value(QLatin1String("executionContextId")).toInt();
                       // The context is cached only while the page still exists. then is called
                       // either way, with 0 standing for failure, so the caller's done still runs
                       // once.
                       if (self && reply.ok)
                           self->worlds_.insert(frameId, context);
                       then(reply.ok ? context : 0, reply.error);
                   });
}

ScriptReply DevToolsPage::EvaluateNow(bool isolated, const QString& script, int timeoutMs,
                                      const ScriptOptions& options) {
    // Answer is shared with the callback, which may run after this method has returned on a
    // timeout; the default reply is what the caller gets then.
    struct Answer {
        ScriptReply reply{false, {}, QStringLiteral("The mail page did not answer in time")};
        EventWait wait;
    };
    auto answer = std::make_shared<Answer>();
    Evaluate(
        isolated, script,
        [answer](const ScriptReply& reply) {
            answer->reply = reply;
            answer->wait.Finish();
        },
        options);
    // Events other than user input are processed until Finish or the timeout; on a timeout the
    // default reply stays.
    answer->wait.Wait(timeoutMs);
    const ScriptReply reply = answer->reply;
    return reply;
}

QList<DevToolsReply> DevToolsPage::CallAll(const QList<QPair<QString, QJsonObject>>& commands,
                                           int timeoutMs) {
    // A detached page answers with one identical error per command, so the result always has one
    // entry for each command.
    if (!IsAttached())
        return QList<DevToolsReply>(
            commands.size(),
            DevToolsReply{false, {}, QStringLiteral("The mail page has been closed")});
    QList<DevToolsConnection::Command> sent;
    for (const auto& c : commands)
        sent.append({c.first, c.second, sessionId_});
    return browser_->CallAll(sent, timeoutMs);
}

} // namespace platform
