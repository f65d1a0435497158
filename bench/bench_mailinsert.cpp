// Time from an insertion call to the compose page's editor holding the result: a fragment of
// 50 tables pasted, and a 1 MiB picture inserted, on a plain editable page and on a page whose
// editor keeps its own model and uploads pictures. Needs an X display (the X11 clipboard):
//   xvfb-run -a build/bench/bench_mailinsert

#include "fixtures/SharedFixture.h"
#include "mail/MailInsert.h"
#include "mail/MailTracker.h"
#include "mail/TrackingState.h"
#include "platform/DevToolsPage.h"
#include "platform/QtClipboard.h"
#include "store/Globals.h"
#include "support/BrowserProcess.h"
#include "support/BrowserWindowBounds.h"
#include "support/FakeWindowSystem.h"
#include "support/LoopbackServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

// Id of the single fake window. The fixture registers it with the browser's pid and bounds and
// puts the pointer over it.
constexpr platform::WindowId Mail = 0x1000000;
// Indexed by the benchmark argument from DenseRange(0, 1): 0 is the plain editable page, 1 the
// page whose editor keeps its own model.
const char* const Pages[] = {"plain.html", "model.html"};

// Everything the benchmarks share through Shared: the app folder, the page server, a browser
// started on about:blank with its DevTools page, and the two payloads to insert.
struct Fixture {
    QTemporaryDir app;
    LoopbackServer server{QStringLiteral(STELVARO_TEST_PAGES)};
    std::unique_ptr<BrowserProcess> browser;
    FakeWindowSystem windows;
    platform::QtClipboard clipboard;
    std::shared_ptr<platform::DevToolsConnection> connection;
    std::shared_ptr<platform::DevToolsPage> page;
    QString tables;
    QString picture;
    bool ready = false;

    // Each setup step that fails returns early and leaves ready false. Measure then skips every
    // benchmark instead of using a null page.
    Fixture() {
        AppDir = app.path() + QLatin1Char('/');
        platform::UseClipboard(&clipboard);
        // 50 tables of 10 rows with three cells each. The last table has id t49, which
        // BM_Paste50Tables looks for in what the page sends.
        for (int t = 0; t < 50; ++t) {
            tables += QStringLiteral("<table border=\"1\" id=\"t%1\">").arg(t);
            for (int r = 0; r < 10; ++r)
                tables += QStringLiteral("<tr><td>Record %1</td><td>Value %2</td><td>%3</td></tr>")
                              .arg(t)
                              .arg(r)
                              .arg(t * r);
            tables += QStringLiteral("</table>");
        }
        // Noise does not compress: 592 x 592 x 3 bytes make a PNG of just over 1 MiB.
        QImage noise(592, 592, QImage::Format_RGB888);
        // fillRange writes bytesPerLine / 4 words per row. For example, 592 × 3 = 1,776 bytes,
        // which is 444 words, so each row is filled to its end.
        for (int y = 0; y < noise.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)),
                                                  noise.bytesPerLine() / 4);
        picture = AppDir + QStringLiteral("noise.png");
        if (!noise.save(picture))
            return;
        browser = std::make_unique<BrowserProcess>(QStringLiteral("about:blank"), true);
        if (!browser->Started())
            return;
        connection = platform::DevToolsConnection::To(browser->Endpoint(), 10000);
        if (!connection)
            return;
        const QRect bounds = BrowserWindowBounds(*connection);
        page = platform::DevToolsPage::ShownIn(connection, bounds, QString(), 10000);
        // The fake window system reports the browser window, with its bounds, as the window under
        // the pointer.
        windows.windows[Mail] = {
            0, QStringLiteral("Chromium"), QStringLiteral("browser"), {}, browser->Pid(), bounds};
        windows.pointer = Mail;
        ready = page != nullptr;
    }

    // Evaluates the script in the page and returns its value as a string, waiting up to 10 s.
    QString Run(const QString& script) {
        return page->EvaluateNow(false, script, 10000).value.toVariant().toString();
    }

    // A fresh compose page with the caret in its first paragraph, followed as the tracking
    // step does.
    bool Fresh(const char* name) {
        // After navigating, polls every 20 ms for up to 30 s until the page is complete and
        // element #first exists. Returns false when the deadline passes.
        page->Call(QStringLiteral("Page.navigate"),
                   {{QLatin1String("url"), server.Address(QLatin1String(name))}}, 10000);
        const QDeadlineTimer deadline(30000);
        while (Run(QStringLiteral("String(document.readyState == 'complete' && "
                                  "!!document.getElementById('first'))")) !=
               QLatin1String("true")) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        // Focuses the editable container around #first and collapses the selection at offset 4 in
        // its first text node. This puts the caret inside the paragraph before tracking starts.
        Run(QStringLiteral("(() => { const e = document.getElementById('first');"
                           " e.closest('[contenteditable]').focus();"
                           " getSelection().collapse(e.firstChild, 4); })()"));
        MailTracker(0).Track();
        return true;
    }
};

Fixture* Shared = nullptr;

// `holds` is a test of what the page sends: every figure is of an insertion that arrived.
template <typename Insert>
void Measure(benchmark::State& state, Insert insert, const QString& holds) {
    // SkipWithError returns void, so returning its call ends the benchmark at once.
    if (!Shared->ready)
        return state.SkipWithError("no browser page");
    const char* name = Pages[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        // The fresh page load and the check of what the page sent are both outside the timing.
        // Only insert() is timed.
        state.PauseTiming();
        const bool fresh = Shared->Fresh(name);
        state.ResumeTiming();
        if (!fresh || !insert())
            return state.SkipWithError("the insertion failed");
        state.PauseTiming();
        // holds is placed inside single quotes in the script, so it must not contain a single
        // quote.
        const bool arrived =
            Shared->Run(QStringLiteral("String(sent().includes('%1'))").arg(holds)) ==
            QLatin1String("true");
        state.ResumeTiming();
        if (!arrived)
            return state.SkipWithError("the page does not send what was inserted");
    }
}

void BM_Paste50Tables(benchmark::State& state) {
    Measure(
        state, [] { return InsertHtmlIntoMail(Shared->tables); }, QStringLiteral("id=\"t49\""));
}
// Runs each page (argument 0 and 1) for 10 iterations, repeated 3 times. Every iteration loads a
// new page.
BENCHMARK(BM_Paste50Tables)
    ->DenseRange(0, 1)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_InsertPicture1MiB(benchmark::State& state) {
    Measure(
        state, [] { return InsertPictureIntoMail(Shared->picture); }, QStringLiteral("<img src="));
}
BENCHMARK(BM_InsertPicture1MiB)
    ->DenseRange(0, 1)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithSharedFixture(argc, argv, Shared);
}
