#include "model/allocator.h"
#include "model/clock.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/qtprompts.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Вельмарь"));
    InstallQtRussianTexts(app);
    const QString dataDir =
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data")) + QLatin1Char('/');
    QtPrompts prompts;
    SystemClock clock;
    Editor editor(dataDir, prompts, clock);
    prompts.SetParent(editor.Window());
    return app.exec();
}
