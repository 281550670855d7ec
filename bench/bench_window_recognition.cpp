// Recognition as the player starts it in the editor («Проанализировать
// лабиринт», the answer to "Карта найдена, подгрузить?" being No), over a
// generated archive (10,000 maps of 100 rooms by default) chosen as the
// archive folder, with a map of 3 explored rooms of one of them: the first
// run (no cache file: every file read), then warm runs with nothing
// changed (the folder is watched and not listed), then warm runs after a
// file was made and removed in the folder (listed again, as every warm run
// was before the folder was watched). Median of five each, offscreen.
//
//   bench_window_recognition [maps [rooms]]

#include "benchtiming.h"
#include "benchprompts.h"
#include "randomarchive.h"

#include "mapfiles/maprecord.h"
#include "model/clock.h"
#include "recognition/recognitioncache.h"
#include "window/editor.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Says No to every question, and counts the question that a map was found.
class NoPrompts : public BenchPrompts
{
public:
    bool Question(const QString &) override { return false; }
    bool QuestionAboutMap(const QString &, const QString &) override
    {
        ++Found;
        return false;
    }
    int Found = 0;
};


} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The cache file goes to a test folder, not the player's.
    QStandardPaths::setTestModeEnabled(true);
    const int maps = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rooms = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
    constexpr int runs = 5;

    QTemporaryDir archiveDir, mapDir;
    const QString archive = archiveDir.path();
    QRandomGenerator rng(42);
    QByteArray current;
    for (int m = 0; m < maps; ++m) {
        const QVector<Cell> cells = RandomMap(rng, rooms);
        const QByteArray bytes = Records(cells);
        if (m == maps / 2)
            current = bytes;
        QFile f(archiveDir.filePath(QStringLiteral("%1.map").arg(1600000000 + m)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the archive\n");
            return 1;
        }
    }
    // The map being recorded: the first three rooms explored.
    for (int r = 3; r * MapRecordSize < current.size(); ++r)
        current[r * MapRecordSize + MapRecordOffset::Unexplored] = 1;
    const QString mapFile = mapDir.filePath(QStringLiteral("walked.map"));
    QFile walked(mapFile);
    if (!walked.open(QIODevice::WriteOnly) || walked.write(current) != current.size())
        return 1;
    walked.close();
    // Files changed in the last two seconds are never taken from the cache.
    QThread::sleep(3);

    NoPrompts prompts;
    SystemClock clock;
    Editor editor(QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock);
    MainWindow *window = editor.Window();
    editor.SettingsOwner.SetArchivePath(archive);
    QFile::remove(RecognitionCache::DefaultFile(window->ArchiveDir()));
    window->show();
    window->OpenMap(mapFile);
    QCoreApplication::processEvents();
    const auto recognise = [&] {
        window->Recognise();
        QCoreApplication::processEvents();
    };

    std::printf("archive: %d maps x %d rooms, median of %d runs, in the editor\n\n", maps, rooms, runs);
    QElapsedTimer first;
    first.start();
    recognise();
    std::printf("%-56s %10.1f ms\n", "first run: no cache file, every file read", first.nsecsElapsed() / 1e6);
    std::printf("%-56s %10.1f ms\n", "warm: folder watched, nothing changed", MedianMs(runs, recognise));
    // Something made and removed in the folder meanwhile: nothing to read
    // again, but the folder is listed, as every warm run did before the
    // folder was watched.
    const QString passing = archiveDir.filePath(QStringLiteral("passing.tmp"));
    std::printf("%-56s %10.1f ms\n", "warm: a file made and removed meanwhile, folder listed",
                MedianMs(runs, recognise, [&] {
                    QFile f(passing);
                    if (f.open(QIODevice::WriteOnly))
                        f.close();
                    QFile::remove(passing);
                }));
    const int expected = 1 + 2 * runs;
    std::printf("\nthe map was found in %d of %d runs\n", prompts.Found, expected);
    QFile::remove(RecognitionCache::DefaultFile(window->ArchiveDir()));
    return prompts.Found == expected ? 0 : 1;
}
