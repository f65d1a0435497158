#pragma once

#include "TableRows.h"
#include "store/CompressedText.h"
#include "store/Globals.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// A program folder of the test's own with one category ("Cat") whose structure and database
// the editors work on, "nopicture.jpg" and an empty "databasepic".
class EditorFixture {
public:
    EditorFixture() {
        AppDir = dir.path() + QLatin1Char('/');
        QDir().mkpath(AppDir + QStringLiteral("databasepic"));
        QDir().mkpath(AppDir + QStringLiteral("sources"));
        Picture(AppDir + QStringLiteral("nopicture.jpg"), Qt::gray, QSize(40, 40));
        dbFile = MakeCategory(AppDir, QStringLiteral("Cat"));
        CurrentDbPath = dbFile;
        PendingHtml.clear();
        DialogArgument.clear();
    }
    ~EditorFixture() {
        CurrentDbPath.clear();
        CurrentStructure.clear();
        DialogArgument.clear();
        PendingHtml.clear();
    }

    // Gives the category its structure, as the chooser does when it is selected.
    void Structure(const QString& text) {
        SaveCompressedText(AppDir + QStringLiteral("tabledata/Cat/data_struct"), text);
        CurrentStructure = text;
    }

    // A picture file of one colour.
    static QString Picture(const QString& path, const QColor& colour, const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
        return path;
    }
    QString Source(const QString& name, const QColor& colour = Qt::red,
                   const QSize& size = QSize(60, 30)) const {
        return Picture(AppDir + QStringLiteral("sources/") + name, colour, size);
    }

    QString Pictures() const { return AppDir + QStringLiteral("databasepic/"); }
    QStringList PictureFiles() const { return QDir(Pictures()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QString dbFile;
};
