// The main of every test program: a Qt application object first, since the core uses
// Qt's event loop, codecs and networking; widget suites get a full QApplication.
#include <gtest/gtest.h>

#ifdef BREVANTO_WIDGET_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#ifdef BREVANTO_WIDGET_TESTS
    // The build lists the tests by running the program, where no display may exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
