#pragma once

#include "dom/WebBrowser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Pages for the tests: written as files into a folder of the test's own and loaded from there,
// so nothing reaches the network.
class PageFixture {
public:
    PageFixture() {
        browser.resize(640, 480);
        browser.show();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    QString Write(const QString& name, const QString& html) const {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
            qFatal("cannot write a test page");
        return file.fileName();
    }

    // Navigates to `path` and waits until its document is complete.
    bool Load(const QString& path) {
        bool complete = false;
        browser.OnDocumentComplete = [&complete](const QString&) {
            complete = true;
        };
        browser.Navigate(path);
        const bool loaded = QTest::qWaitFor([&complete] { return complete; }, 60000);
        browser.OnDocumentComplete = nullptr;
        return loaded;
    }

    bool LoadHtml(const QString& html) { return Load(Write(QStringLiteral("page.html"), html)); }

    QTemporaryDir dir;
    dom::WebBrowser browser;
};
