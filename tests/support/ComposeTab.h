#pragma once

#include "BrowserProcess.h"
#include "ShownTab.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <memory>

// A headless Chromium showing one compose page written for the test, and the test's own road
// into that tab.
struct ComposeTab : ShownTab {
    std::unique_ptr<BrowserProcess> browser;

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
        if (!Attach(browser->Endpoint()))
            return QStringLiteral("the browser shows no tab the test can reach");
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

    // Stops the browser after dropping the roads into it.
    void Close() {
        page.reset();
        connection.reset();
        browser.reset();
    }
};
