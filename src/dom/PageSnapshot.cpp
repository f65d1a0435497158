#include "PageSnapshot.h"
#include "CallGuard.h"
#include "WebBrowser.h"
#include "store/AppError.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace dom {

namespace {

// A world of its own, apart from the page's scripts and the document bridge.
constexpr quint32 SnapshotWorld = QWebEngineScript::UserWorld;
constexpr int FrameTimeoutMs = 5000;

// Waits until the page has painted a frame after its last change, with its pictures loaded:
// the third animation frame callback comes after the second frame, so a frame drawn after
// the change has been handed to the view. False when the page paints nothing in time (hidden,
// hung).
bool WaitForFrame(QWebEnginePage* page) {
    const CallScope call;
    page->runJavaScript(
        QStringLiteral("window.stelvaroFrame = 0;"
                       "requestAnimationFrame(() => requestAnimationFrame(() =>"
                       "  requestAnimationFrame(() => { window.stelvaroFrame = 1; })));"),
        SnapshotWorld);
    // Answers may arrive after the wait has given up.
    struct State {
        bool painted = false;
        QPointer<QEventLoop> loop;
    };
    const auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, page, [page, state] {
        page->runJavaScript(
            QStringLiteral("window.stelvaroFrame === 1 && "
                           "Array.prototype.every.call(document.images, i => i.complete)"),
            SnapshotWorld, [state](const QVariant& value) {
                if (value.toBool() && !state->painted) {
                    state->painted = true;
                    if (state->loop)
                        state->loop->quit();
                }
            });
    });
    poll.start(10);
    QTimer::singleShot(FrameTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();
    // Let the view take the frame the engine handed over.
    QEventLoop settle;
    QTimer::singleShot(20, &settle, &QEventLoop::quit);
    settle.exec(QEventLoop::ExcludeUserInputEvents);
    return state->painted;
}

bool SaveJpeg(const QImage& picture, const QString& fileName) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(picture))
        return false;
    try {
        SaveStreamToFile(jpeg, fileName);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool Snapshot(WebBrowser& browser, const QString& fileName) {
    if (!browser.isVisible())
        return false;
    const Document document = browser.Document();
    document.ScrollTo(0, 0);
    const PageMeasures measures = document.Measures();
    const int width = std::min(measures.scrollWidth, MaxSnapshotSide);
    const int height = std::min(measures.scrollHeight, MaxSnapshotSide);
    // The visible part of the page, without its scroll bars.
    const std::vector<Element> root = document.Tags(QStringLiteral("html"));
    if (root.empty() || width <= 0 || height <= 0)
        return false;
    const int tileWidth =
        std::min(root[0].Property(QStringLiteral("clientWidth")).toInt(), browser.width());
    const int tileHeight =
        std::min(root[0].Property(QStringLiteral("clientHeight")).toInt(), browser.height());
    if (tileWidth <= 0 || tileHeight <= 0)
        return false;

    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < height; y += tileHeight) {
        for (int x = 0; x < width; x += tileWidth) {
            document.ScrollTo(x, y);
            if (!WaitForFrame(browser.page()))
                return false;
            // Near the end the page scrolls no further: the tile lands where it really is.
            const PageMeasures at = document.Measures();
            const QImage tile = browser.grab(QRect(0, 0, tileWidth, tileHeight)).toImage();
            painter.drawImage(QRect(at.scrollLeft, at.scrollTop, tileWidth, tileHeight), tile);
        }
    }
    painter.end();
    document.ScrollTo(0, 0);
    return SaveJpeg(picture, fileName);
}

} // namespace

bool SavePageSnapshot(WebBrowser& browser, const QString& fileName) {
    try {
        return Snapshot(browser, fileName);
    } catch (...) {
        return false;
    }
}

} // namespace dom
