// Cost of one hook notice: the tracking step over a real browser page, with the window under
// the pointer unchanged (the caret reads only) and changed (the page acquired again).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_tracking

#include "app/UFormaddin.h"
#include "fixtures/SharedFixture.h"
#include "mail/MailEditor.h"
#include "mail/TrackingState.h"
#include "platform/DevToolsEndpoint.h"
#include "platform/DevToolsPage.h"
#include "store/Globals.h"
#include "support/BrowserProcess.h"
#include "support/BrowserWindowBounds.h"
#include "support/FakeWindowSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Far above the numbers the offscreen platform gives the toolbar's own windows.
constexpr platform::WindowId First = 0x1000000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<BrowserProcess> browser;
    FakeWindowSystem windows;
    std::unique_ptr<TFormaddin> toolbar;
    bool ready = false;

    Fixture() {
        AppDir = dir.path() + QLatin1Char('/');
        QFile page(dir.filePath(QStringLiteral("compose.html")));
        if (!page.open(QIODevice::WriteOnly))
            return;
        page.write("<title>Gmail - Compose Mail</title><div id=\"m\" contenteditable=\"true\">"
                   "<div><p>a <b id=\"b\">b</b></p></div></div>"
                   "<script>getSelection().collapse(document.getElementById('b').firstChild, 1)"
                   "</script>");
        page.close();
        browser = std::make_unique<BrowserProcess>(QUrl::fromLocalFile(page.fileName()).toString());
        if (!browser->Started())
            return;
        auto connection = platform::DevToolsConnection::To(browser->Endpoint(), 5000);
        if (!connection)
            return;
        const QRect bounds = BrowserWindowBounds(*connection);
        // Two windows showing the same page, so that moving between them acquires it again.
        for (platform::WindowId w : {First, First + 1})
            windows.windows[w] = {
                0,     QStringLiteral("Chromium"), QStringLiteral("browser"), {}, browser->Pid(),
                bounds};
        toolbar = std::make_unique<TFormaddin>();
        windows.pointer = First;
        for (int i = 0; i < 50 && !toolbar->Tracker->ClientKnown; ++i) {
            toolbar->ue_active();
            QCoreApplication::processEvents();
        }
        ready = toolbar->Tracker->ClientKnown;
    }
};

Fixture* Shared = nullptr;

void BM_NoticeSameWindow(benchmark::State& state) {
    if (!Shared->ready)
        return state.SkipWithError("no browser page");
    Shared->windows.pointer = First;
    for (auto _ : state)
        Shared->toolbar->ue_active();
}
BENCHMARK(BM_NoticeSameWindow)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_NoticeWindowChanged(benchmark::State& state) {
    if (!Shared->ready)
        return state.SkipWithError("no browser page");
    platform::WindowId w = First;
    int tracked = 0;
    for (auto _ : state) {
        w = w == First ? First + 1 : First;
        Shared->windows.pointer = w;
        Shared->toolbar->ue_active();
        tracked += wf_isoe() && EditorWindow == w;
    }
    // Every notice must have acquired the page, or the figure means nothing.
    if (tracked != state.iterations())
        state.SkipWithError("the page was not acquired on every notice");
}
BENCHMARK(BM_NoticeWindowChanged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_FindDevToolsEndpoint(benchmark::State& state) {
    if (!Shared->ready)
        return state.SkipWithError("no browser page");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::FindDevToolsEndpoint(Shared->browser->Pid()));
}
BENCHMARK(BM_FindDevToolsEndpoint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithSharedFixture(argc, argv, Shared);
}
