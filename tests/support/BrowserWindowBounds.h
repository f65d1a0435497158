/*
 * Asks the browser for its targets and returns the window bounds of the first target whose type is
 * "page", taking the four edges from Browser.getWindowForTarget. An empty QRect comes back when no
 * page target is listed.
 */
#pragma once

#include "platform/DevToolsConnection.h"

#include <QJsonArray>
#include <QRect>

// The bounds the browser gives the window of its first tab, as it reports them.
inline QRect BrowserWindowBounds(platform::DevToolsConnection& browser) {
    const platform::DevToolsReply targets =
        browser.Call(QStringLiteral("Target.getTargets"), {}, QString(), 5000);
    for (const auto& t : targets.result.value(QLatin1String("targetInfos")).toArray()) {
        const QJsonObject info = t.toObject();
        if (info.value(QLatin1String("type")).toString() != QLatin1String("page"))
            continue;
        // A reply without bounds gives an empty object, so each missing edge turns into 0 rather
        // than an error.
        const QJsonObject b =
            browser
                .Call(QStringLiteral("Browser.getWindowForTarget"),
                      {{QLatin1String("targetId"), info.value(QLatin1String("targetId"))}},
                      QString(), 5000)
                .result.value(QLatin1String("bounds"))
                .toObject();
        return QRect(b.value(QLatin1String("left")).toInt(), b.value(QLatin1String("top")).toInt(),
                     b.value(QLatin1String("width")).toInt(),
                     b.value(QLatin1String("height")).toInt());
    }
    return QRect();
}
