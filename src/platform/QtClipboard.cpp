/*
 * Adapts Qt's clipboard to the Clipboard interface: reads one format or every non-empty format,
 * and replaces the contents with a new QMimeData.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

QByteArray QtClipboard::Data(const QString& type) {
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    return held ? held->data(type) : QByteArray();
}

QMap<QString, QByteArray> QtClipboard::Contents() {
    QMap<QString, QByteArray> contents;
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    if (!held)
        return contents;
    for (const QString& type : held->formats()) {
        const QByteArray bytes = held->data(type);
        // Formats whose data comes back empty are left out of the map.
        if (!bytes.isEmpty())
            contents.insert(type, bytes);
    }
    return contents;
}

void QtClipboard::SetContents(const QMap<QString, QByteArray>& contents) {
    // An empty map clears the clipboard rather than setting mime data with no formats.
    if (contents.isEmpty()) {
        QGuiApplication::clipboard()->clear();
        return;
    }
    auto data = new QMimeData;
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        data->setData(it.key(), it.value());
    // The clipboard takes ownership of the heap-allocated mime data.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace platform
