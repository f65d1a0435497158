/*
 * Sends the document bridge's messages through a Channel and turns each answer into a value or an
 * AutomationError. Read and Write add ops to a comma-separated queue. Send wraps that queue with
 * the next handle id and the released ids into one message and evaluates it in the bridge world.
 * When a document has no bridge yet, it evaluates the bridge script along with the message.
 * Evaluate blocks under a CallScope until the channel answers or timeoutMs passes. CallPage
 * flushes the queue first and then runs the page's own function in the page's world.
 */
#include "Bridge.h"
#include "AutomationError.h"
#include "CallGuard.h"
#include "platform/EventWait.h"

#include <QFile>
#include <QJsonObject>
#include <memory>

namespace dom {

namespace {

QString BridgeScript() {
    // Read from the resource once, on first use, and kept for the rest of the program.
    static const QString script = [] {
        QFile file(QStringLiteral(":/dom/BridgeScript.js"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }();
    return script;
}

// The page half's reason for a failure, under "e"; empty text when the answer has none.
QString Fail(const QJsonObject& answer) {
    return answer.value(QLatin1String("e")).toString();
}

} // namespace

Bridge::Bridge(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

// Sends at once even while a batch is open, so everything the batch queued runs first, in order,
// in the same message.
QJsonValue Bridge::Read(const Op& op) {
    if (!queued_.isEmpty())
        queued_ += QLatin1Char(',');
    queued_ += op.Text();
    return Send();
}

void Bridge::Write(const Op& op) {
    // Outside any batch a write is sent alone right away and its answer is dropped.
    if (batchDepth_ == 0) {
        Read(op);
        return;
    }
    if (!queued_.isEmpty())
        queued_ += QLatin1Char(',');
    queued_ += op.Text();
}

void Bridge::Flush() {
    if (!queued_.isEmpty())
        Send();
}

QJsonValue Bridge::Send() {
    // The message is [next id,[released ids],[ops]]: with nextId_ 7, released 3 and 4, and one
    // queued op X it reads [7,[3,4],[X]]. Released ids are cleared here, so each is sent only
    // once.
    QString message = QStringLiteral("[") + QString::number(nextId_) + QStringLiteral(",[");
    for (std::size_t i = 0; i < released_.size(); ++i) {
        if (i > 0)
            message += QLatin1Char(',');
        message += QString::number(released_[i]);
    }
    released_.clear();
    message += QStringLiteral("],[") + queued_ + QStringLiteral("]]");
    queued_.clear();
    QString call = QStringLiteral("stelvaroBridge.run(");
    AppendJson(call, message);
    call += QLatin1Char(')');

    // A new document has no bridge yet: the first message to it carries the script along.
    Reply reply = Evaluate(World::Bridge, QStringLiteral("globalThis.stelvaroBridge ? ") + call +
                                              QStringLiteral(" : null"));
    // An ok reply with a null value means the guard found no bridge (a throwing script also yields
    // null), so the same call is sent again behind the bridge script.
    if (reply.ok && reply.value.isNull())
        reply = Evaluate(World::Bridge, BridgeScript() + QStringLiteral("\n") + call);
    if (!reply.ok)
        throw AutomationError(reply.error);
    if (!reply.value.isObject())
        throw AutomationError(QStringLiteral("The page did not run the document bridge"));
    const QJsonObject answer = reply.value.toObject();
    // nextId_ only moves forward: the page's "n" is taken when it is larger, so later Reserve
    // calls never hand out an id below it.
    nextId_ = std::max(nextId_, qint64(answer.value(QLatin1String("n")).toDouble()));
    if (!answer.value(QLatin1String("ok")).toBool())
        throw AutomationError(Fail(answer));
    return answer.value(QLatin1String("v"));
}

// Flush first, so writes queued by an open batch reach the document before the page's function
// runs.
QJsonValue Bridge::CallPage(const QString& name, const QJsonArray& args) {
    Flush();
    // Runs in the page's world, where its scripts may have replaced anything; the answer is
    // converted by the engine, not by the page's JSON.
    QString script =
        QStringLiteral("(function (name, args) {"
                       " try {"
                       "  var f = window[name];"
                       "  if (typeof f !== 'function') return {ok: false, e: 'The page has no "
                       "function ' + name};"
                       "  var v = Reflect.apply(f, window, args);"
                       "  var t = typeof v;"
                       "  return {ok: true, v: v === undefined || v === null ? null"
                       "   : t === 'string' || t === 'number' || t === 'boolean' ? v : String(v)};"
                       " } catch (e) { return {ok: false, e: String(e && e.message !== undefined ? "
                       "e.message : e)}; }"
                       "})(");
    AppendJson(script, name);
    script += QLatin1Char(',');
    AppendJson(script, QJsonValue(args));
    script += QLatin1Char(')');
    const Reply reply = Evaluate(World::Page, script);
    if (!reply.ok)
        throw AutomationError(reply.error);
    // A reply that is not an object reads as an empty object: "ok" is then false and there is no
    // "e", which gives the message naming the function.
    const QJsonObject answer = reply.value.toObject();
    if (!answer.value(QLatin1String("ok")).toBool())
        throw AutomationError(
            answer.contains(QLatin1String("e"))
                ? Fail(answer)
                : QStringLiteral("The page did not run the call to %1").arg(name));
    return answer.value(QLatin1String("v"));
}

Reply Bridge::Evaluate(World world, const QString& script) {
    // Throws before anything is sent when another call is still waiting or a navigation is being
    // decided.
    CallScope scope;
    struct Answer {
        Reply reply{false, {}, QString()};
        platform::EventWait wait;
    };
    // Shared with the callback, so an answer that arrives after this function returned still has a
    // live object to check.
    auto answer = std::make_shared<Answer>();
    channel_->Evaluate(world, script, [answer](const Reply& reply) {
        // A late answer is dropped.
        if (answer->wait.Finished())
            return;
        answer->reply = reply;
        answer->wait.Finish();
    });
    // Clicks and keys wait until the answer is in; timers and the engine's own traffic flow.
    if (!answer->wait.Wait(timeoutMs)) {
        // Marks the wait finished, so a reply arriving after the timeout is dropped by the
        // callback.
        answer->wait.Finish();
        return {false, {}, QStringLiteral("The page did not answer within %1 ms").arg(timeoutMs)};
    }
    return answer->reply;
}

} // namespace dom
