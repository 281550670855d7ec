#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

class Clock;
class Prompts;

// The archive of finished maps: the folder "maps/" inside the player's data
// folder (DataFolders::Player). `dataDir` ends with a separator. Only an
// installed run's first start creates this folder (PreparePlayerFolder).
QString ArchiveFolder(const QString &dataDir);

// The path of the entry `name` inside `folder`, with or without a trailing
// separator on `folder`.
QString ArchiveEntryPath(const QString &folder, const QString &name);

// Whole seconds from 1970-01-01 00:00:00 to the wall-clock date and time of
// `local`, counted as if that wall-clock time were universal time (the time
// zone and daylight saving of `local` play no part). Computed exactly in
// milliseconds and rounded to the nearest second, halves away from zero:
// 00:00:00.5 gives 1, 00:00:00.499 gives 0. `local` must be valid.
qint64 ArchiveSeconds(const QDateTime &local);

// "<ArchiveSeconds>.map", plain decimal digits.
QString ArchiveFileName(const QDateTime &local);

// How the windows name an archived map: the date its file name gives
// ("05.12.2026 14:30"), or the name itself when it gives none.
QString ArchiveEntryTitle(const QString &name);

// True when every room marked unexplored also holds the exit. Every record
// takes part, deleted ones included; a map without rooms counts as fully
// explored.
bool IsFullyExplored(const TMap &map);

// Centres the current map (there must be one) and saves it into `folder`
// under ArchiveFileName(now), replacing a file of that name. Asks nothing.
// On success `*writtenPath` (if given) receives the path written. A missing
// folder makes the save fail with SaveMap's error; the map stays centred.
Outcome SaveToArchive(AppState &state, MapView &view, const QDateTime &now,
                      const QString &folder, const Settings &settings,
                      QString *writtenPath = nullptr);

// "Сохранить карту в архив": with no map tells "Нет крты для сохранения";
// for a map that is not fully explored asks "Рекомендуется полностью
// исследовать лабиринт. Сохранить?" and stops (map untouched) unless the
// answer is Yes; then SaveToArchive into `archiveFolder` with the
// clock's time, and tells either the save's error or "Карта сохранена в
// архив". Returns the path written, or an empty string when nothing was.
QString ArchiveSaveCommand(AppState &state, MapView &view, Prompts &prompts,
                           const Clock &clock, const QString &archiveFolder,
                           const Settings &settings);

// The file-name rules of a platform: Posix forbids only '/' (and NUL);
// Windows also forbids \ : * ? " < > | and control characters.
enum class FileNameRules { Posix, Windows };
#ifdef Q_OS_WIN
constexpr FileNameRules NativeFileNameRules = FileNameRules::Windows;
#else
constexpr FileNameRules NativeFileNameRules = FileNameRules::Posix;
#endif

// `text` with every character that `rules` forbid in a file name replaced
// by '-'.
QString SafeFileNamePart(const QString &text, FileNameRules rules = NativeFileNameRules);

// The time of day of `local` in `locale`'s long time format with any time
// zone part taken out (hours, minutes and seconds; no date).
QString LongTimeText(const QTime &time, const QLocale &locale = QLocale::system());

// The autosave path: `asPath`, a '/' unless it already ends with '/' (or,
// on Windows, '\'), the long time text made safe for `rules`, ".map".
// On Linux "14:05:09" stays as it is; on Windows it becomes "14-05-09".
QString AutosaveFileName(const QString &asPath, const QDateTime &local,
                         const QLocale &locale = QLocale::system(),
                         FileNameRules rules = NativeFileNameRules);

// One autosave tick: with a current map, SaveMap into
// AutosaveFileName(settings.ASPath, clock.Now()); the map is not moved.
// Without a map nothing happens and the result is success.
Outcome Autosave(const AppState &state, const Clock &clock,
                 const Settings &settings);
