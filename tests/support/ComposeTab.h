#pragma once

#include "BrowserProcess.h"
#include "BrowserWindowBounds.h"
#include "platform/DevToolsPage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <memory>

// A headless Chromium showing one compose page written for the test, and the test's own road
// into that tab.
struct ComposeTab {
    std::unique_ptr<BrowserProcess> browser;
    std::shared_ptr<platform::DevToolsConnection> connection;
    std::shared_ptr<platform::DevToolsPage> page;
    QRect bounds; // of the tab's window, as the browser reports them

    // Writes `markup` as "compose.html" into `folder`, starts the browser on it and waits until
    // the tab shows it loaded. Empty when all went well, else what failed.
    QString Open(const QString& folder, const char* markup) {
        QFile file(QDir(folder).filePath(QStringLiteral("compose.html")));
        if (!file.open(QIODevice::WriteOnly) || file.write(markup) < 0)
            return QStringLiteral("cannot write ") + file.fileName();
        file.close();
        const QString url = QUrl::fromLocalFile(file.fileName()).toString();
        browser = std::make_unique<BrowserProcess>(url);
        if (!browser->Started())
            return QStringLiteral("chromium did not start");
        connection = platform::DevToolsConnection::To(browser->Endpoint(), 5000);
        if (!connection)
            return QStringLiteral("no DevTools connection");
        bounds = BrowserWindowBounds(*connection);
        page = platform::DevToolsPage::ShownIn(connection, bounds, QString(), 5000);
        if (!page)
            return QStringLiteral("no shown tab");
        // The tab shows about:blank before it commits the page: work done on that document
        // would be lost when it does.
        const QString loaded = QStringLiteral("String(location.href == %1 && "
                                              "document.readyState == 'complete')")
                                   .arg(QStringLiteral("'") + url + QStringLiteral("'"));
        const QDeadlineTimer deadline(30000);
        while (Run(loaded) != QLatin1String("true")) {
            if (deadline.hasExpired())
                return QStringLiteral("the tab did not load ") + url;
            QTest::qWait(50);
        }
        return QString();
    }

    // Runs a script in the page's own world and gives its value as text.
    QString Run(const QString& script) const {
        return page->EvaluateNow(false, script, 5000).value.toVariant().toString();
    }

    // Stops the browser after dropping the roads into it.
    void Close() {
        page.reset();
        connection.reset();
        browser.reset();
    }
};
