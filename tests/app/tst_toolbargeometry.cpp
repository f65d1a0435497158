/*
 * Checks the toolbar's geometry functions against fixed numbers. The cases cover button positions
 * and which hints show, where a saved, dragged or exiting 130 x 30 toolbar lands on a 1024 x 768
 * desktop, the two frame-label rectangles of a button in each state, where a hint appears, and how
 * a saved window rectangle is clamped. Each data-driven slot pairs a _data table of inputs and
 * expected results with a body that calls one function and compares.
 */
#include "app/ToolbarGeometry.h"
#include "app/WindowPlacement.h"

#include <QTest>

class TestToolbarGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonLayout() {
        const auto at = ToolbarButtonPositions();
        // Backgrounds is hidden and animations chains to tables, so no gap shows.
        const QPoint expected[] = {{10, 3}, {35, 3}, {35, 3}, {60, 3}, {85, 3}, {110, 3}, {131, 3}};
        // Buttons step 25 pixels from x 10. The hidden third button keeps the second's x of 35,
        // and the last steps only 21, from 110 to 131.
        for (int i = 0; i < ToolbarButtonCount; ++i)
            QCOMPARE(at[static_cast<size_t>(i)], expected[i]);
        QStringList visible;
        // Only buttons flagged visible contribute, so four of the seven hints are expected, in
        // button order.
        for (const ToolbarButton& b : ToolbarButtons) {
            if (b.visible)
                visible << QString::fromUtf8(b.hint);
        }
        QCOMPARE(visible,
                 (QStringList{QStringLiteral("Email tables"), QStringLiteral("Email animations"),
                              QStringLiteral("Capture screen to email"),
                              QStringLiteral("Stelvaro 2.01")}));
    }

    void creationClamp_data() {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("first run") << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("inside") << QPoint(300, 200) << QPoint(300, 200);
        // The largest x is 1024 - 130 = 894 and the largest y is 768 - 30 = 738. Coordinates past
        // them are cut down, and negative ones are raised to 0.
        QTest::newRow("far right") << QPoint(5000, 10) << QPoint(894, 10);
        QTest::newRow("exactly at the edge, no margin") << QPoint(894, 738) << QPoint(894, 738);
        QTest::newRow("below") << QPoint(10, 9000) << QPoint(10, 738);
        QTest::newRow("negative") << QPoint(-40, -3) << QPoint(0, 0);
    }
    void creationClamp() {
        QFETCH(QPoint, saved);
        QFETCH(QPoint, placed);
        QCOMPARE(CreationClamp(saved, QSize(130, 30), QSize(1024, 768)), placed);
    }

    void dragClamp_data() {
        QTest::addColumn<QPoint>("dropped");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("inside") << QPoint(300, 200) << QPoint(300, 200);
        // A drop keeps a 2-pixel margin from the right and bottom: 894 - 2 = 892 and 738 - 2 =
        // 736. The top and left still clamp to 0.
        QTest::newRow("half outside right: 2 pixels in") << QPoint(960, 100) << QPoint(892, 100);
        QTest::newRow("below: 2 pixels in") << QPoint(100, 760) << QPoint(100, 736);
        QTest::newRow("above and left") << QPoint(-50, -9) << QPoint(0, 0);
        QTest::newRow("at the margin stays") << QPoint(892, 736) << QPoint(892, 736);
    }
    void dragClamp() {
        QFETCH(QPoint, dropped);
        QFETCH(QPoint, placed);
        QCOMPARE(DragClamp(dropped, QSize(130, 30), QSize(1024, 768)), placed);
    }

    // The position written at exit on a 1024 x 768 desktop.
    void reachablePosition_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("saved");
        QTest::newRow("on the desktop") << QPoint(300, 200) << QPoint(300, 200);
        // Unlike the other clamps, a negative x of -30 is kept. The right and bottom use the drag
        // margin (892, 736), and a negative y goes to 0.
        QTest::newRow("partly off the left, still grabbed") << QPoint(-30, 40) << QPoint(-30, 40);
        QTest::newRow("a sliver left on the right") << QPoint(1010, 40) << QPoint(892, 40);
        QTest::newRow("wholly off the right") << QPoint(5000, 40) << QPoint(892, 40);
        QTest::newRow("above the top") << QPoint(100, -400) << QPoint(100, 0);
        QTest::newRow("below the bottom") << QPoint(100, 764) << QPoint(100, 736);
    }
    void reachablePosition() {
        QFETCH(QPoint, at);
        QFETCH(QPoint, saved);
        QCOMPARE(ReachablePosition(at, QSize(130, 30), QSize(1024, 768)), saved);
    }

    void frames_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QRect>("label1");
        QTest::addColumn<QRect>("label2");
        // In Hover the first label sits at the button's position and the second 1 pixel up and
        // left. Pressed puts them 1 up-left and 1 down-right. Rest gives both a 20 x 20 box 1
        // down-right.
        QTest::newRow("hover: raised")
            << int(FrameState::Hover) << QRect(60, 3, 25, 25) << QRect(59, 2, 25, 25);
        QTest::newRow("pressed: sunken")
            << int(FrameState::Pressed) << QRect(59, 2, 25, 25) << QRect(61, 4, 25, 25);
        QTest::newRow("rest: hidden behind")
            << int(FrameState::Rest) << QRect(61, 4, 20, 20) << QRect(61, 4, 20, 20);
    }
    void frames() {
        QFETCH(int, state);
        QFETCH(QRect, label1);
        QFETCH(QRect, label2);
        const auto rects = FrameRects(static_cast<FrameState>(state), QPoint(60, 3));
        QCOMPARE(rects.first, label1);
        QCOMPARE(rects.second, label2);
    }

    void hint_data() {
        QTest::addColumn<QRect>("toolbar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("shown");
        // The hint starts 35 right of the toolbar, at 200 + 35 = 235, and just below it at y 130.
        // It is 8 pixels per character (12 x 8 = 96) and 24 high.
        QTest::newRow("12 characters: 96 wide, under the toolbar")
            << QRect(200, 100, 130, 30) << "Email tables" << QRect(235, 130, 96, 24);
        QTest::newRow("empty hint is still shown, 0 wide")
            << QRect(200, 100, 130, 30) << "" << QRect(235, 130, 0, 24);
        // At the bottom the hint would end at 768 + 24, so it moves up to 768 - 24 = 744. At the
        // right, 23 characters give 184 wide, and x moves from 995 to 1024 - 184 = 840.
        QTest::newRow("toolbar at the bottom: hint moved up over it")
            << QRect(200, 738, 130, 30) << "Email tables" << QRect(235, 744, 96, 24);
        QTest::newRow("toolbar at the right: hint pulled in")
            << QRect(960, 100, 130, 30) << "Capture screen to email" << QRect(840, 130, 184, 24);
    }
    void hint() {
        QFETCH(QRect, toolbar);
        QFETCH(QString, text);
        QFETCH(QRect, shown);
        const QRect desktop(0, 0, 1024, 768);
        QCOMPARE(HintPlacement(HintRect(35, toolbar, text), desktop), shown);
    }

    void placement_data() {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("nothing saved") << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
        // An oversize side is cut to the screen and its origin set to 0. A rectangle that fits but
        // overhangs is pulled back: 1024 - 300 = 724 and 768 - 200 = 568.
        QTest::newRow("too wide") << QRect(500, 10, 3000, 400) << QRect(0, 10, 1024, 400);
        QTest::newRow("too high: width untouched")
            << QRect(10, 10, 600, 2000) << QRect(10, 0, 600, 768);
        QTest::newRow("negative origin") << QRect(-5, -5, 300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("pulled back inside")
            << QRect(900, 700, 300, 200) << QRect(724, 568, 300, 200);
    }
    void placement() {
        QFETCH(QRect, saved);
        QFETCH(QRect, placed);
        QCOMPARE(ClampPlacement(saved, QSize(1024, 768)), placed);
    }
};

// Runs without a GUI application, since these functions only compute.
QTEST_GUILESS_MAIN(TestToolbarGeometry)
#include "tst_toolbargeometry.moc"
