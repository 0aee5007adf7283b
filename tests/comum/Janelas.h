#pragma once

// Window tests run offscreen: a window gets the keyboard only once shown
// and made the active one.

#include <QApplication>
#include <QtTest>

inline void mostraAtiva(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}
