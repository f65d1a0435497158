#pragma once

#include "BrowserWindowBounds.h"
#include "platform/DevToolsEndpoint.h"
#include "platform/DevToolsPage.h"

#include <QJsonValue>
#include <memory>

// The test's own road into the tab a browser shows, beside whatever the toolbar uses.
struct ShownTab {
    std::shared_ptr<platform::DevToolsConnection> connection;
    std::shared_ptr<platform::DevToolsPage> page;
    QRect bounds; // of the tab's window, as the browser reports them

    // False when the browser at `endpoint` cannot be reached or shows no tab.
    bool Attach(const platform::DevToolsEndpoint& endpoint) {
        connection = platform::DevToolsConnection::To(endpoint, 5000);
        if (!connection)
            return false;
        bounds = BrowserWindowBounds(*connection);
        page = platform::DevToolsPage::ShownIn(connection, bounds, QString(), 5000);
        return page != nullptr;
    }

    // Runs a script in the page's own world and gives its value.
    QJsonValue Value(const QString& script) const {
        return page->EvaluateNow(false, script, 5000).value;
    }
    QString Run(const QString& script) const { return Value(script).toVariant().toString(); }
};
