// The program: installs the platform seams and shows the main window.
#include "editor/main_form.h"
#include "shell/qt_seams.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tarvo::installRealSeams();
    tarvo::MainForm::setHelpFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tarvo.hlp")));
    tarvo::MainForm form;
    form.show();
    return app.exec();
}
