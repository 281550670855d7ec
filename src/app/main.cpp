#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Вельмарь"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Вельмарь"));
    window.show();
    return app.exec();
}
