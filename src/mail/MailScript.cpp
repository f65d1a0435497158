/*
 * Calls a named function on a global object that the mail side's script defines in the compose
 * page, putting the script in only when it is missing. The call is one JavaScript expression built
 * from the function's name and its arguments as JSON. It runs first behind a guard that answers
 * null when the global object is absent; on that null, the same call runs again after the script
 * text, within what remains of one deadline. The answer travels wrapped as {v: ...} and is
 * unwrapped here.
 */
#include "MailScript.h"

#include "dom/ScriptText.h"
#include "platform/EventWait.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

// The script text is read once from the program's resources, on the first call, and then kept for
// the rest of the run.
QString Script() {
    static const QString script = [] {
        QFile file(QStringLiteral(":/mail/MailScript.js"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }();
    return script;
}

} // namespace

platform::ScriptReply CallMailScript(platform::DevToolsPage& page, const QString& function,
                                     const QJsonArray& args, int timeoutMs, bool awaitPromise) {
    const QDeadlineTimer deadline(timeoutMs);
    // With function "f" and args [1,"a"], the expression becomes <global>["f"].apply(null,
    // [1,"a"]).
    QString expression = QStringLiteral("stelvaroMail[");
    dom::AppendJson(expression, function);
    expression += QStringLiteral("].apply(null, ");
    dom::AppendJson(expression, QJsonValue(args));
    expression += QLatin1Char(')');
    // The answer is wrapped, so a function's own null is told apart from a missing script.
    const QString call = awaitPromise ? QStringLiteral("Promise.resolve(") + expression +
                                            QStringLiteral(").then((v) => ({v}))")
                                      : QStringLiteral("({v: ") + expression + QStringLiteral("})");
    const platform::ScriptOptions options{QString(), awaitPromise};
    platform::ScriptReply reply = page.EvaluateNow(
        true, QStringLiteral("globalThis.stelvaroMail ? (") + call + QStringLiteral(") : null"),
        timeoutMs, options);
    // A wrapped answer is never null, so null comes only from the guard. The script then goes in
    // ahead of the same call, with just the time left of `timeoutMs`, so both evaluations together
    // keep to it.
    if (reply.ok && reply.value.isNull())
        reply = page.EvaluateNow(true, Script() + QStringLiteral("\n") + call,
                                 platform::Remaining(deadline), options);
    // An ok answer without the wrapper object cannot be a value from the function, so it is
    // reported as a failure.
    if (reply.ok && !reply.value.isObject())
        return platform::ScriptReply{false, {}, QStringLiteral("The mail page's script failed")};
    if (reply.ok)
        reply.value = reply.value.toObject().value(QLatin1String("v"));
    return reply;
}
