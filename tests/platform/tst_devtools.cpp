// Finding a browser's DevTools server from its process, and talking to it.

#include "platform/DevToolsConnection.h"
#include "platform/DevToolsEndpoint.h"
#include "platform/DevToolsPage.h"
#include "support/BrowserProcess.h"
#include "support/BrowserWindowBounds.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Header line of a Linux /proc/net/tcp table; LoopbackListeners reads the rows that follow it.
const QByteArray TcpHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n";

// One table row with the given hex local address:port, state and inode; every other column is
// fixed, with a zero remote address.
QByteArray TcpLine(const char* local, const char* state, const char* inode) {
    return QByteArray("   0: ") + local + " 00000000:0000 " + state +
           " 00000000:00000000 00:00000000 00000000     0        0 " + inode +
           " 1 0000000000000000 100 0 0 10 0\n";
}

// A process that listens on loopback port `port`, in a network namespace of its own when
// `ownNamespace`; ready once this returns. 0 when it could not be made.
pid_t LoopbackListener(quint16 port, bool ownNamespace) {
    // The child writes one byte once it listens. The parent's read blocks until then, or returns 0
    // if the child exits first, because both write ends are closed by then.
    int ready[2];
    if (::pipe(ready) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (ownNamespace) {
            if (::unshare(CLONE_NEWNET) != 0)
                ::_exit(1);
            const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
            ifreq lo{};
            std::strcpy(lo.ifr_name, "lo");
            ::ioctl(s, SIOCGIFFLAGS, &lo);
            lo.ifr_flags |= IFF_UP;
            ::ioctl(s, SIOCSIFFLAGS, &lo);
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd, 1) != 0)
            ::_exit(1);
        // The write result is ignored on purpose; pause keeps the listener alive until the parent
        // kills it.
        [[maybe_unused]] const auto w = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool up = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    // A child that failed before listening is reaped here, and 0 tells the caller to skip.
    if (!up) {
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    return pid;
}

} // namespace

class TestDevTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A browser in another network namespace is not ours to talk to: its loopback port on
    // our loopback may be someone else's server.
    void onlyBrowsersInOurNetworkNamespace_data() {
        QTest::addColumn<bool>("ownNamespace");
        QTest::addColumn<bool>("found");
        QTest::newRow("same namespace") << false << true;
        QTest::newRow("another namespace") << true << false;
    }
    void onlyBrowsersInOurNetworkNamespace() {
        QFETCH(bool, ownNamespace);
        QFETCH(bool, found);
        // Making a network namespace needs root, so that row is skipped otherwise.
        if (ownNamespace && ::geteuid() != 0)
            QSKIP("needs root to make a network namespace");
        // The child is killed and reaped before the comparison, so a failing check does not leave
        // the listener running.
        const pid_t browser = LoopbackListener(39222, ownNamespace);
        if (!browser)
            QSKIP("the machine allows no such listener");
        const auto endpoint = FindDevToolsEndpoint(browser);
        ::kill(browser, SIGKILL);
        ::waitpid(browser, nullptr, 0);
        QCOMPARE(endpoint.has_value(), found);
    }

    // Each table is parsed with {11, 12} as the process's socket inodes: only rows with one of
    // these inodes, in the state the row names call listening and on a loopback address count.
    void findsLoopbackListeners_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("listeners");
        QTest::newRow("ipv4 loopback")
            << TcpHeader + TcpLine("0100007F:2328", "0A", "11") << QStringList{"127.0.0.1 9000"};
        QTest::newRow("any address is not loopback")
            << TcpHeader + TcpLine("00000000:2328", "0A", "11") << QStringList{};
        QTest::newRow("connected, not listening")
            << TcpHeader + TcpLine("0100007F:2328", "01", "11") << QStringList{};
        QTest::newRow("another process's socket")
            << TcpHeader + TcpLine("0100007F:2328", "0A", "99") << QStringList{};
        QTest::newRow("ipv6 loopback and mapped")
            << TcpHeader + TcpLine("00000000000000000000000001000000:0050", "0A", "11") +
                   TcpLine("0000000000000000FFFF00000100007F:0051", "0A", "12")
            << QStringList{"::1 80", "127.0.0.1 81"};
        QTest::newRow("header only") << TcpHeader << QStringList{};
    }
    void findsLoopbackListeners() {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, listeners);
        QStringList found;
        for (const DevToolsEndpoint& e : LoopbackListeners(table, {11, 12}))
            found << e.host + QLatin1Char(' ') + QString::number(e.port);
        QCOMPARE(found, listeners);
    }

    void talksToARealBrowser() {
        BrowserProcess browser;
        QVERIFY2(browser.Started(), "chromium did not start");

        const auto endpoint = FindDevToolsEndpoint(browser.Pid());
        QVERIFY(endpoint);
        QCOMPARE(endpoint->port, browser.Port());
        QCOMPARE(endpoint->browserPath, browser.BrowserPath());
        // Pid 0 names no browser process, so no endpoint is found.
        QVERIFY(!FindDevToolsEndpoint(0));

        auto connection = DevToolsConnection::To(*endpoint, 5000);
        QVERIFY(connection);
        // To hands back the same shared connection for the same endpoint instead of opening a
        // second one.
        QCOMPARE(DevToolsConnection::To(*endpoint, 5000), connection); // one per browser

        const DevToolsReply targets =
            connection->Call(QStringLiteral("Target.getTargets"), {}, QString(), 5000);
        QVERIFY2(targets.ok, qPrintable(targets.error));
        QString page;
        // The last target of type "page" is used; a new browser is expected to have at least one.
        for (const auto& t : targets.result.value(QLatin1String("targetInfos")).toArray())
            if (t.toObject().value(QLatin1String("type")).toString() == QLatin1String("page"))
                page = t.toObject().value(QLatin1String("targetId")).toString();
        QVERIFY(!page.isEmpty());

        // flatten true returns a sessionId, which later calls pass to address this page.
        const DevToolsReply attached = connection->Call(
            QStringLiteral("Target.attachToTarget"),
            {{QLatin1String("targetId"), page}, {QLatin1String("flatten"), true}}, QString(), 5000);
        QVERIFY2(attached.ok, qPrintable(attached.error));
        const QString session = attached.result.value(QLatin1String("sessionId")).toString();
        const DevToolsReply sum =
            connection->Call(QStringLiteral("Runtime.evaluate"),
                             {{QLatin1String("expression"), QStringLiteral("1 + 2")},
                              {QLatin1String("returnByValue"), true}},
                             session, 5000);
        QVERIFY2(sum.ok, qPrintable(sum.error));
        QCOMPARE(sum.result.value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("value"))
                     .toInt(),
                 3);

        // An unknown method comes back as a failed reply carrying error text rather than an empty
        // result.
        const DevToolsReply unknown =
            connection->Call(QStringLiteral("No.suchMethod"), {}, QString(), 5000);
        QVERIFY(!unknown.ok);
        QVERIFY(!unknown.error.isEmpty());
    }

    // A stale DevToolsActivePort file: the port is still found from the process's listening
    // socket, the browser path is left empty, and AskBrowserPath fetches it over that port.
    void staleActivePortFileAndAskedPath() {
        BrowserProcess browser;
        QVERIFY2(browser.Started(), "chromium did not start");
        // A file left from an earlier run names a port nobody listens on.
        QFile file(browser.Profile() + QStringLiteral("/DevToolsActivePort"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("1\n/devtools/browser/stale\n");
        file.close();

        const auto endpoint = FindDevToolsEndpoint(browser.Pid());
        QVERIFY(endpoint);
        QCOMPARE(endpoint->port, browser.Port());
        QVERIFY(endpoint->browserPath.isEmpty());
        QCOMPARE(AskBrowserPath(*endpoint, 5000), browser.BrowserPath());
        auto connection = DevToolsConnection::To(*endpoint, 5000);
        QVERIFY(connection && connection->IsOpen());
    }

    void findsTheShownTabAndRunsScriptsInItsWorlds() {
        QTemporaryDir dir;
        QFile page(dir.filePath(QStringLiteral("page.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The page sets a global and breaks JSON.stringify; the program's world, asked with true,
        // must see neither.
        page.write("<title>Compose</title><script>var secret = 7; JSON.stringify = null;</script>"
                   "<body contenteditable=true><p>x</p></body>");
        page.close();
        BrowserProcess browser(QUrl::fromLocalFile(page.fileName()).toString());
        QVERIFY2(browser.Started(), "chromium did not start");
        auto connection = DevToolsConnection::To(browser.Endpoint(), 5000);
        QVERIFY(connection);

        // The bounds the browser gives its only window.
        const QRect bounds = BrowserWindowBounds(*connection);
        QVERIFY(!bounds.isEmpty());

        // ShownIn matches the window bounds exactly: one pixel wider finds no tab, and asking
        // twice returns the same page object.
        QVERIFY(!DevToolsPage::ShownIn(connection, bounds.adjusted(0, 0, 1, 0), QString(), 5000));
        auto shown = DevToolsPage::ShownIn(connection, bounds, QString(), 5000);
        QVERIFY(shown);
        QCOMPARE(DevToolsPage::ShownIn(connection, bounds, QString(), 5000), shown);

        QTRY_COMPARE_WITH_TIMEOUT(
            shown->EvaluateNow(false, QStringLiteral("document.title"), 5000).value.toString(),
            QStringLiteral("Compose"), 30000);
        // The program's world shares the document, not the page's globals.
        QCOMPARE(shown->EvaluateNow(false, QStringLiteral("typeof secret"), 5000).value.toString(),
                 QStringLiteral("number"));
        QCOMPARE(shown->EvaluateNow(true, QStringLiteral("typeof secret"), 5000).value.toString(),
                 QStringLiteral("undefined"));
        QCOMPARE(shown->EvaluateNow(true, QStringLiteral("JSON.stringify([document.title])"), 5000)
                     .value.toString(),
                 QStringLiteral("[\"Compose\"]"));
        // A script that throws still gives an ok reply, with a null value.
        const ScriptReply thrown = shown->EvaluateNow(true, QStringLiteral("null.x"), 5000);
        QVERIFY(thrown.ok);
        QVERIFY(thrown.value.isNull());

        // A second tab in the same window is the one shown now.
        const DevToolsReply created =
            connection->Call(QStringLiteral("Target.createTarget"),
                             {{QLatin1String("url"), QStringLiteral("about:blank#second")},
                              {QLatin1String("newWindow"), false},
                              {QLatin1String("background"), false}},
                             QString(), 5000);
        QVERIFY2(created.ok, qPrintable(created.error));
        const QString second = created.result.value(QLatin1String("targetId")).toString();
        // Returns the id of the tab shown in the window, or an empty string when there is none, so
        // the waits below can poll it.
        const auto shownTab = [&] {
            const auto tab = DevToolsPage::ShownIn(connection, bounds, QString(), 5000);
            return tab ? tab->TargetId() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownTab(), second, 30000);
        connection->Call(QStringLiteral("Target.closeTarget"),
                         {{QLatin1String("targetId"), second}}, QString(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shownTab(), shown->TargetId(), 30000);

        // A new document: the program's world is made again in it.
        shown->EvaluateNow(false, QStringLiteral("location.href = 'about:blank#next'"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(
            shown->EvaluateNow(true, QStringLiteral("location.href"), 5000).value.toString(),
            QStringLiteral("about:blank#next"), 30000);
    }

    void aClosedBrowserFailsWaitingCommands() {
        std::shared_ptr<DevToolsConnection> connection;
        {
            // The browser process ends when this scope closes, while the connection is kept
            // outside it.
            BrowserProcess browser;
            QVERIFY2(browser.Started(), "chromium did not start");
            connection = DevToolsConnection::To(browser.Endpoint(), 5000);
            QVERIFY(connection);
        }
        // Once the browser is gone the connection reports closed, and a later Call fails.
        QTRY_VERIFY_WITH_TIMEOUT(!connection->IsOpen(), 30000);
        const DevToolsReply reply =
            connection->Call(QStringLiteral("Target.getTargets"), {}, QString(), 5000);
        QVERIFY(!reply.ok);
    }
};

QTEST_GUILESS_MAIN(TestDevTools)
#include "tst_devtools.moc"
