/*
 * Builds a throwaway program folder for chooser tests. The constructor points the global AppDir at
 * a temporary directory and copies the bundled table page and table styles into it. WriteStyle and
 * MakeCategory then add style files and category databases with records. LoadPage drives a
 * dom::WebBrowser to a page and waits for its document-complete callback.
 */
#pragma once

#include "TableRows.h"
#include "dom/WebBrowser.h"
#include "store/CompressedText.h"
#include "store/Globals.h"
#include "store/PicturePage.h"
#include "tables/RecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// A program folder of the test's own with the bundled chooser page and table styles, and
// categories written as the record editor writes them.
class ChooserFolder {
public:
    ChooserFolder() {
        // Set first, because StylePath and MakeCategory build every path from AppDir; a second
        // ChooserFolder repoints it for all code that reads it.
        AppDir = dir_.path() + QLatin1Char('/');
        const QString bundled = qEnvironmentVariable("STELVARO_APPDIR");
        // STELVARO_APPDIR must end in a separator, since names are appended to it directly. A
        // missing bundled file just stays absent here and does not stop the constructor.
        QFile::copy(bundled + QStringLiteral("table.htm"), AppDir + QStringLiteral("table.htm"));
        QDir().mkpath(AppDir + QStringLiteral("tablestyle"));
        QDir().mkpath(AppDir + QStringLiteral("databasepic"));
        const QDir styles(bundled + QStringLiteral("tablestyle"));
        for (const QString& style : styles.entryList(QDir::Files))
            QFile::copy(styles.filePath(style), StylePath(style));
    }

    static QString StylePath(const QString& name) {
        return AppDir + QStringLiteral("tablestyle/") + name;
    }

    // A style file of `markup` and `style`; `pictures` are made as small JPEG files.
    QString WriteStyle(const QString& name, const QString& markup, const QString& style = {},
                       const QStringList& pictures = {}) const {
        QStringList paths;
        for (const QString& picture : pictures) {
            const QString path = dir_.filePath(QStringLiteral("sources/") + picture);
            QDir().mkpath(QFileInfo(path).path());
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            image.save(path, "JPG");
            paths << path;
        }
        WritePicturePageFile(StylePath(name), {markup, style, {}}, paths);
        return StylePath(name);
    }

    // A category with `structure` and one record per entry of `records`; returns their ids.
    QList<int> MakeCategory(const QString& name, const QString& structure,
                            const QList<QStringList>& records,
                            const QStringList& pictures = {}) const {
        // The MakeCategory of TableRows creates tabledata/<name>/data.db; the structure is then
        // written beside it as compressed data_struct.
        const QString db = ::MakeCategory(AppDir, name);
        SaveCompressedText(AppDir + QStringLiteral("tabledata/") + name +
                               QStringLiteral("/data_struct"),
                           structure);
        RecordDatabase database(db);
        QList<int> ids;
        for (int i = 0; i < records.size(); ++i) {
            QString source;
            // A picture is made only for records whose entry in `pictures` exists and is
            // non-empty; the others are written with an empty source.
            if (i < pictures.size() && !pictures[i].isEmpty()) {
                source = dir_.filePath(QStringLiteral("sources/") + pictures[i]);
                QDir().mkpath(QFileInfo(source).path());
                QImage image(12, 9, QImage::Format_RGB32);
                image.fill(Qt::red);
                image.save(source, "JPG");
            }
            QStringList texts = records[i];
            // Records are padded to 40 texts, so a record given as {"a","b"} is written with 38
            // trailing empty texts.
            while (texts.size() < 40)
                texts << QString();
            ids << database.WriteRecord(WriteMode::New, 0, texts, source, QString());
        }
        return ids;
    }

private:
    QTemporaryDir dir_;
};

// Loads `path` into `browser` and waits for its document.
inline bool LoadPage(dom::WebBrowser& browser, const QString& path) {
    bool complete = false;
    // The callback captures a local by reference, so it is cleared before returning, leaving no
    // dangling capture in the browser.
    browser.OnDocumentComplete = [&complete](const QString&) {
        complete = true;
    };
    browser.Navigate(path);
    const bool loaded = QTest::qWaitFor([&complete] { return complete; }, 60000);
    browser.OnDocumentComplete = nullptr;
    return loaded;
}
