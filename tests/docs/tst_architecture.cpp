// The architecture notes point the engineer at files; every path they name
// in backticks must be there.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestArchitecture : public QObject
{
    Q_OBJECT

    static QStringList NamedPaths(const QString &text)
    {
        // A path of the project: a first folder of the source tree, then
        // at least one more part.
        static const QRegularExpression path(
            QStringLiteral("`((?:src|tests|tools|bench|docs|dist|data|fuzz)/[A-Za-z0-9_./-]*)`"));
        QStringList paths;
        for (auto it = path.globalMatch(text); it.hasNext();)
            paths << it.next().captured(1);
        paths.removeDuplicates();
        return paths;
    }

private slots:
    void namedPaths_findsEveryForm()
    {
        QCOMPARE(NamedPaths(QStringLiteral("| x | `src/window/a.cpp`, `src/model/` |\n"
                                           "(`tests/support/`) `maps/` `TMap` `src/b.h`")),
                 QStringList({QStringLiteral("src/window/a.cpp"), QStringLiteral("src/model/"),
                              QStringLiteral("tests/support/"), QStringLiteral("src/b.h")}));
    }

    void everyPathTheNotesNameExists()
    {
        const QDir root(QStringLiteral(VELMAR_SOURCE_DIR));
        QFile notes(root.filePath(QStringLiteral("docs/ARCHITECTURE.md")));
        QVERIFY2(notes.open(QIODevice::ReadOnly), qPrintable(notes.fileName()));
        const QStringList paths = NamedPaths(QString::fromUtf8(notes.readAll()));
        QVERIFY(paths.size() > 20);
        QStringList missing;
        for (const QString &path : paths)
            if (!QFileInfo::exists(root.filePath(path)))
                missing << path;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestArchitecture)
#include "tst_architecture.moc"
