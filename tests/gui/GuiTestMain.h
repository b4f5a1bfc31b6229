#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs a Qt Test object on the offscreen platform (unless the caller chose another) with a private runtime
// folder, so that window tests need no display.
#define TARVIK_GUI_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QTemporaryDir runtimeDir;                                                                            \
        QFile::setPermissions(runtimeDir.path(),                                                             \
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);     \
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());                                         \
        QApplication application(argc, argv);                                                                \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
